// What the device commands share: how the gps and rotate commands open their device without
// hanging on it, and the application object of those that run an event loop.
#pragma once

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "station/Failure.h"

namespace cli {

// Opens device on a thread of its own, so that a connect that hangs (a host that never
// answers holds a connect for about two minutes) holds the command no longer than it was told
// to wait. Answers whether open returned by deadline, and with what (nothing or why it
// failed); if not, the thread keeps device and ends by itself or with the process.
template <typename Device>
std::optional<station::Failure> openBefore(const std::shared_ptr<Device>& device,
                                           std::function<station::Failure(Device&)> open,
                                           std::chrono::steady_clock::time_point deadline) {
    auto done = std::make_shared<std::promise<station::Failure>>();
    std::future<station::Failure> answer = done->get_future();
    std::thread([device, open = std::move(open), done] {
        done->set_value(open(*device));
    }).detach();
    if (answer.wait_until(deadline) != std::future_status::ready) return std::nullopt;
    return answer.get();
}

// A Qt application for a command's event loop, unless one exists already (a test's that
// calls the command in process): then nothing, and that one serves.
inline std::unique_ptr<QCoreApplication> coreApplication() {
    if (QCoreApplication::instance() != nullptr) return nullptr;
    static int argc = 1;
    static char name[] = "loxalon-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace cli
