// An antenna rotator through Hamlib: any model Hamlib knows, a rotctld on the network among
// them. Every call blocks until the rotator (or the network) answers, so a window makes all
// calls of one Rotator from one worker thread (RotatorSession). Failures come back in words.
#pragma once

#include <string>
#include <vector>

#include "station/Failure.h"
#include "station/StationSettings.h"

struct s_rot;

namespace station {

struct RotatorModel {
    int number = 0;            // Hamlib's model number
    std::string manufacturer;  // "Dummy", "Yaesu", ...
    std::string name;          // "NET rotctl", "GS-232A", ...
    bool serial = false;       // reached through a serial line
};

// Every model Hamlib knows, by manufacturer and name.
std::vector<RotatorModel> rotatorModels();

// The long-path heading for a short-path bearing (degrees): the opposite direction,
// 0 <= result < 360.
double longPath(double bearing);

class Rotator {
  public:
    Rotator() = default;
    ~Rotator();
    Rotator(const Rotator&) = delete;
    Rotator& operator=(const Rotator&) = delete;

    // Opens the rotator; a failure names where it tried
    // ("Connecting to rotctld at localhost:4533 failed: IO error; is rotctld running
    // there?"). An open rotator is closed first.
    Failure open(const RotatorConnection& connection);
    bool isOpen() const { return rot != nullptr; }
    void close();

    // Turns to azimuth (degrees from north, any value, taken modulo 360) and elevation
    // (degrees, held to the rotator's range; 0 for an azimuth-only rotator). The heading is
    // taken into the rotator's own range (-180..180, 0..450, ...), the shorter way round
    // where it can be reached twice.
    Failure turnTo(double azimuth, double elevation = 0);
    // Where the rotator points now, azimuth as the rotator reports it.
    Failure position(double& azimuth, double& elevation);
    Failure stop();

    // True when the last failure means the rotator can no longer be reached (the
    // connection to rotctld broke); the rotator is then closed.
    bool lost() const { return connectionLost; }
    // Whether the open rotator turns in elevation too (its elevation range is not empty).
    bool hasElevation() const;

  private:
    Failure failure(const char* what, int code);
    s_rot* rot = nullptr;
    bool connectionLost = false;
};

}  // namespace station
