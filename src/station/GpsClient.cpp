#include "station/GpsClient.h"

#include <gps.h>
#include <poll.h>

#include <algorithm>
#include <cmath>

namespace station {

GpsClient::GpsClient() = default;

GpsClient::~GpsClient() { close(); }

Failure GpsClient::open(const std::string& host, int port) {
    close();
    const std::string where = "gpsd at " + host + ":" + std::to_string(port);
    if (host.empty() || port < 1 || port > 65535) return where + ": no such host or port";
    auto session = std::make_unique<gps_data_t>();
    const int opened = gps_open(host.c_str(), std::to_string(port).c_str(), session.get());
    if (opened != 0) {
        // libgps's own texts ("can't connect to host/port pair") name its internals; these
        // say what failed, where, and what to try.
        const int code = errno;
        if (code == NL_NOCONNECT)
            return "nothing answers at " + host + ":" + std::to_string(port) +
                   ": is gpsd running there, on that port (and, on another machine, started "
                   "with -G to listen beyond itself)?";
        if (code == NL_NOHOST)
            return "no host called " + host + " is known: check the name, or give its address";
        return where + ": " + gps_errstr(code);
    }
    if (gps_stream(session.get(), WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
        gps_close(session.get());
        return where + ": the request for reports failed";
    }
    data = std::move(session);
    latest = GpsFix{};
    latest.mode = GpsMode::Silent;
    stalled = false;
    return std::nullopt;
}

int GpsClient::socket() const { return data ? static_cast<int>(data->gps_fd) : -1; }

bool GpsClient::waiting(int timeoutMs) const {
    if (!data) return false;
    // libgps counts what it holds of a half report as waiting; only the socket can tell
    // whether more has come. gps_waiting takes microseconds in an int, so the wait itself
    // is a poll, which takes milliseconds.
    if (!stalled && gps_waiting(data.get(), 0)) return true;
    pollfd watched{.fd = static_cast<int>(data->gps_fd), .events = POLLIN, .revents = 0};
    return poll(&watched, 1, timeoutMs < 0 ? 0 : timeoutMs) > 0;
}

GpsClient::Read GpsClient::read() {
    if (!data) return Read::Closed;
    const int status = gps_read(data.get(), nullptr, 0);
    if (status < 0) {
        close();
        return Read::Closed;
    }
    stalled = status == 0;
    if (stalled) return Read::NoProgress;
    const gps_mask_t set = data->set;
    if ((set & VERSION_SET) && latest.mode == GpsMode::Silent) latest.mode = GpsMode::NoFix;
    if (latest.mode == GpsMode::Silent) return Read::Report;
    if (set & MODE_SET) {
        const double lat = data->fix.latitude;
        const double lon = data->fix.longitude;
        const bool reported = data->fix.mode >= MODE_2D && std::isfinite(lat) && std::isfinite(lon);
        latest.impossiblePosition = reported && (std::abs(lat) > 90 || std::abs(lon) > 180);
        if (!reported || latest.impossiblePosition) {
            latest.mode = GpsMode::NoFix;
        } else {
            latest.mode = data->fix.mode == MODE_3D ? GpsMode::Fix3D : GpsMode::Fix2D;
            latest.latitude = data->fix.latitude;
            latest.longitude = data->fix.longitude;
        }
    }
    if (set & SATELLITE_SET) {
        latest.satellites.clear();
        const int visible = std::clamp(data->satellites_visible, 0, MAXCHANNELS);
        for (int i = 0; i < visible; ++i) {
            const satellite_t& seen = data->skyview[i];
            latest.satellites.push_back({.prn = seen.PRN,
                                         .azimuth = seen.azimuth,
                                         .elevation = seen.elevation,
                                         .snr = seen.ss,
                                         .used = seen.used});
        }
        // Counted from the same report as the list, which gpsd's own count is not always.
        latest.satellitesUsed = static_cast<int>(
            std::count_if(latest.satellites.begin(), latest.satellites.end(),
                          [](const Satellite& satellite) { return satellite.used; }));
        const auto dop = [](double value) {
            return std::isfinite(value) ? value : GpsFix::kUnknown;
        };
        latest.hdop = dop(data->dop.hdop);
        latest.vdop = dop(data->dop.vdop);
        latest.pdop = dop(data->dop.pdop);
    }
    return Read::Report;
}

void GpsClient::close() {
    if (data) {
        gps_close(data.get());
        data.reset();
    }
    latest = GpsFix{};
}

}  // namespace station
