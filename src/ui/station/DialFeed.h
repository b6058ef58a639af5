// What other windows know that the Rotator window's dial shows: the stations WSJT-X heard in
// the last minutes and the Moon's azimuth while the Sun & Moon window tracks it. Those windows
// publish here and the Rotator window reads here, so the dial needs neither of them, and
// whichever window opens first, the dial shows what is known.
#pragma once

#include <QObject>

#include <optional>
#include <vector>

#include "ui/station/RotatorDial.h"

namespace ui {

class DialFeed : public QObject {
    Q_OBJECT

  public:
    // How long a station heard stays on the dial after its last decode.
    static constexpr int kHeardMinutes = 10;

    // The one feed of the application; made on first use, owned by the application object.
    static DialFeed& instance();

    // The stations heard lately, with their bearing and distance from my station; each is
    // marked heard. Replaces what was published before; empty when WSJT-X is not heard.
    void setHeard(std::vector<RotatorDial::Mark> marks);
    const std::vector<RotatorDial::Mark>& heard() const { return heardMarks; }

    // The Moon's azimuth from my station (degrees from north) while tracked; nothing otherwise.
    void setMoonAzimuth(std::optional<double> azimuth);
    std::optional<double> moonAzimuth() const { return moon; }

  Q_SIGNALS:
    void heardChanged();
    void moonChanged();

  private:
    using QObject::QObject;

    std::vector<RotatorDial::Mark> heardMarks;
    std::optional<double> moon;
};

}  // namespace ui
