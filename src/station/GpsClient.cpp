#include "station/GpsClient.h"

#include <gps.h>

#include <cmath>

namespace station {

GpsClient::GpsClient() = default;

GpsClient::~GpsClient() { close(); }

std::string GpsClient::open(const std::string& host, int port) {
    close();
    const std::string where = "gpsd at " + host + ":" + std::to_string(port);
    if (host.empty() || port < 1 || port > 65535) return where + ": no such host or port";
    auto session = std::make_unique<gps_data_t>();
    const int opened = gps_open(host.c_str(), std::to_string(port).c_str(), session.get());
    if (opened != 0) return where + ": " + gps_errstr(errno);
    if (gps_stream(session.get(), WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
        gps_close(session.get());
        return where + ": the request for reports failed";
    }
    data = std::move(session);
    latest = GpsFix{.mode = GpsMode::NoFix};
    return {};
}

int GpsClient::socket() const { return data ? static_cast<int>(data->gps_fd) : -1; }

bool GpsClient::waiting(int timeoutMs) const {
    return data && gps_waiting(data.get(), timeoutMs < 0 ? 0 : timeoutMs * 1000);
}

bool GpsClient::read() {
    if (!data) return false;
    if (gps_read(data.get(), nullptr, 0) < 0) {
        close();
        return false;
    }
    const gps_mask_t set = data->set;
    if (set & MODE_SET) {
        const bool located = data->fix.mode >= MODE_2D && std::isfinite(data->fix.latitude) &&
                             std::isfinite(data->fix.longitude);
        if (!located) {
            latest.mode = GpsMode::NoFix;
        } else {
            latest.mode = data->fix.mode == MODE_3D ? GpsMode::Fix3D : GpsMode::Fix2D;
            latest.latitude = data->fix.latitude;
            latest.longitude = data->fix.longitude;
        }
    }
    if (set & SATELLITE_SET) latest.satellitesUsed = data->satellites_used;
    return true;
}

void GpsClient::close() {
    if (data) {
        gps_close(data.get());
        data.reset();
    }
    latest = GpsFix{};
}

}  // namespace station
