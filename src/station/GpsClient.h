// A session with gpsd through libgps: connect, ask for JSON reports, read them one by one
// into the latest fix. No threads and no Qt: the command line uses it directly, GpsSession
// wraps it for the windows (connect off the GUI thread, reads on a socket notifier).
#pragma once

#include <memory>
#include <string>

#include "station/Failure.h"
#include "station/GpsFix.h"

struct gps_data_t;

namespace station {

class GpsClient {
  public:
    GpsClient();
    ~GpsClient();
    GpsClient(const GpsClient&) = delete;
    GpsClient& operator=(const GpsClient&) = delete;

    // Connects to gpsd at host:port (port 1..65535) and asks for its reports. Blocks for the
    // name lookup and the TCP connect, so a caller with a window runs it off the GUI thread.
    // Fails with why in plain words ("nothing answers at localhost:2947: is gpsd running
    // there, ...?"). An open session is closed first.
    Failure open(const std::string& host, int port);
    bool isOpen() const { return data != nullptr; }
    // The socket to watch for reports; -1 when closed.
    int socket() const;

    // True when there is something to read, after waiting up to timeoutMs (0..86,400,000)
    // for it. After a read that made no progress (half a report has come) only new data on
    // the socket counts, so a caller never spins on the half report.
    bool waiting(int timeoutMs) const;

    enum class Read {
        Report,      // one report was read and folded into fix()
        NoProgress,  // nothing complete yet (half a line): wait for the socket again
        Closed,      // gpsd closed the connection or the read failed; the session is closed
    };
    Read read();
    const GpsFix& fix() const { return latest; }
    // Whether the peer has spoken as gpsd does (its greeting); until then fix() is Silent.
    bool heard() const { return latest.mode != GpsMode::Silent && isOpen(); }

    void close();

  private:
    std::unique_ptr<gps_data_t> data;
    GpsFix latest;
    bool stalled = false;  // the last read made no progress
};

}  // namespace station
