// What the gps and rotate commands share: "--name value" options and the saved preferences
// that stand in for options not given.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "station/Failure.h"

class plist;

namespace cli {

struct Options {
    std::vector<std::string> words;            // arguments that are not options, in order
    std::map<std::string, std::string> named;  // "--host" -> "127.0.0.1"
};

// Splits args into words and "--name value" pairs. An option not in allowed, or one without
// its value, is wrong usage: the answer is empty and err says why.
std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    const std::set<std::string>& allowed, std::string& err);

// A whole decimal number in low..high ("12", not "12x" or "").
std::optional<long> wholeNumber(const std::string& text, long low, long high);
// Seconds, a decimal number from 0 to 86400.
std::optional<double> seconds(const std::string& text);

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

// The preferences file the program keeps, read for its values; never written. Empty when
// there is none.
std::unique_ptr<plist> openPreferences();

}  // namespace cli
