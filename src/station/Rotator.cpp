#include "station/Rotator.h"

#include <hamlib/rotator.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "geo/NumberText.h"

namespace station {

namespace {

// Hamlib reports every step on stderr unless told not to; once for the whole program.
void quietHamlib() {
    static std::once_flag once;
    std::call_once(once, [] {
        rig_set_debug(RIG_DEBUG_NONE);
        rot_load_all_backends();
    });
}

int collectModel(const rot_caps* caps, void* data) {
    auto* models = static_cast<std::vector<RotatorModel>*>(data);
    models->push_back({.number = caps->rot_model,
                       .manufacturer = caps->mfg_name ? caps->mfg_name : "",
                       .name = caps->model_name ? caps->model_name : "",
                       .serial = caps->port_type == RIG_PORT_SERIAL});
    return 1;  // go on
}

}  // namespace

std::vector<RotatorModel> rotatorModels() {
    quietHamlib();
    std::vector<RotatorModel> models;
    rot_list_foreach(collectModel, &models);
    std::sort(models.begin(), models.end(), [](const RotatorModel& a, const RotatorModel& b) {
        return std::tie(a.manufacturer, a.name, a.number) <
               std::tie(b.manufacturer, b.name, b.number);
    });
    return models;
}

double longPath(double bearing) {
    const double opposite = std::fmod(bearing + 180, 360);
    return opposite < 0 ? opposite + 360 : opposite;
}

// Hamlib's text for an error code, without the line feed it ends with.
std::string words(int code) {
    std::string text = rigerror2(code);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

Rotator::~Rotator() { close(); }

Failure Rotator::failure(const char* what, int code) {
    // A broken connection to rotctld shows as an I/O error on every call after it; the
    // rotator is closed so that the caller can offer to connect again. A timeout is no such
    // sign: a slow rotator may miss one answer and give the next.
    if (code == -RIG_EIO) connectionLost = true;
    std::string text = std::string(what) + " failed: " + words(code);
    if (connectionLost) close();
    return text;
}

Failure Rotator::open(const RotatorConnection& connection) {
    close();
    quietHamlib();
    connectionLost = false;
    rot = rot_init(connection.model);
    if (rot == nullptr) return "Hamlib has no rotator model " + std::to_string(connection.model);
    const auto set = [this](const char* name, const std::string& value) {
        const token_t token = rot_token_lookup(rot, name);
        return token == RIG_CONF_END ? -RIG_EINVAL : rot_set_conf(rot, token, value.c_str());
    };
    struct Setting {
        const char* name;
        std::string value;
    };
    const auto number = [](int32_t value) {
        return value > 0 ? std::to_string(value) : std::string();
    };
    const Setting settings[] = {
        {"rot_pathname", connection.port},
        {"serial_speed", number(connection.serialSpeed)},
        {"data_bits", number(connection.dataBits)},
        {"stop_bits", number(connection.stopBits)},
        {"serial_parity", connection.parity},
        {"serial_handshake", connection.handshake},
    };
    const bool serial = rot->caps->port_type == RIG_PORT_SERIAL;
    for (const Setting& setting : settings) {
        if (setting.value.empty()) continue;
        if (!serial && &setting != &settings[0]) continue;
        if (const int code = set(setting.name, setting.value); code != RIG_OK) {
            std::string text = std::string("Setting ") + setting.name + " to \"" + setting.value +
                               "\" failed: " + words(code);
            close();
            return text;
        }
    }
    if (const int code = rot_open(rot); code != RIG_OK) {
        // Where it tried and the likeliest cause, so the user knows what to check.
        const bool network = rot->caps->port_type == RIG_PORT_NETWORK;
        std::string text =
            network ? "Connecting to rotctld at " + connection.port + " failed: " + words(code) +
                          "; is rotctld running there?"
                    : "Connecting to the rotator at " + connection.port + " failed: " + words(code);
        rot_cleanup(rot);
        rot = nullptr;
        return text;
    }
    return std::nullopt;
}

bool Rotator::hasElevation() const {
    return rot != nullptr && rot->state.max_el > rot->state.min_el;
}

void Rotator::close() {
    if (rot == nullptr) return;
    rot_close(rot);
    rot_cleanup(rot);
    rot = nullptr;
}

Failure Rotator::turnTo(double azimuth, double elevation) {
    if (rot == nullptr) return "The rotator is not connected";
    if (!std::isfinite(azimuth) || !std::isfinite(elevation)) return "No bearing to turn to";
    const double low = rot->state.min_az;
    const double high = rot->state.max_az;
    double heading = std::fmod(azimuth, 360);
    if (heading < 0) heading += 360;
    // A rotator that turns more than a full circle (-180..180, 0..450) reaches some headings
    // two ways; the one nearer to where it points now is the shorter turn.
    azimuth_t nowAz = 0;
    elevation_t nowEl = 0;
    const double now = rot_get_position(rot, &nowAz, &nowEl) == RIG_OK ? nowAz : heading;
    std::optional<double> target;
    for (const double candidate : {heading - 360, heading, heading + 360}) {
        if (candidate < low || candidate > high) continue;
        if (!target || std::abs(candidate - now) < std::abs(*target - now)) target = candidate;
    }
    if (!target) {
        return "Cannot turn to " + number_text::Format(heading, "##0.0") +
               ": the rotator turns only from " + std::to_string(std::lround(low)) + " to " +
               std::to_string(std::lround(high)) + " degrees";
    }
    elevation = std::clamp(elevation, static_cast<double>(rot->state.min_el),
                           static_cast<double>(rot->state.max_el));
    if (const int code = rot_set_position(rot, static_cast<azimuth_t>(*target),
                                          static_cast<elevation_t>(elevation));
        code != RIG_OK) {
        return failure("Turning", code);
    }
    return std::nullopt;
}

Failure Rotator::position(double& azimuth, double& elevation) {
    if (rot == nullptr) return "The rotator is not connected";
    azimuth_t az = 0;
    elevation_t el = 0;
    if (const int code = rot_get_position(rot, &az, &el); code != RIG_OK) {
        return failure("Reading the position", code);
    }
    azimuth = az;
    elevation = el;
    return std::nullopt;
}

Failure Rotator::stop() {
    if (rot == nullptr) return "The rotator is not connected";
    if (const int code = rot_stop(rot); code != RIG_OK) return failure("Stopping", code);
    return std::nullopt;
}

}  // namespace station
