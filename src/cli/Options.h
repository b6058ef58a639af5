// What the commands share: "--name value" options and the saved preferences that stand in
// for options not given.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/Support.h"

class plist;

namespace cli {

struct Options {
    std::vector<std::string> words;            // arguments that are not options, in order
    std::map<std::string, std::string> named;  // "--host" -> "127.0.0.1"

    // The value given for option name ("--host"); nullptr when it was not given.
    const std::string* value(const std::string& name) const {
        const auto found = named.find(name);
        return found == named.end() ? nullptr : &found->second;
    }
};

// Splits args into words and "--name value" pairs. An option not in allowed, or one without
// its value, is wrong usage: the answer is empty and err says why.
std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    const std::set<std::string>& allowed, std::string& err);

// A whole decimal number in low..high ("12", not "12x" or "").
std::optional<long> wholeNumber(const std::string& text, long low, long high);
// Seconds, a decimal number from 0 to 86400.
std::optional<double> seconds(const std::string& text);

// Removes every flag (an option without a value, "--json") from args; answers whether there
// was one.
bool takeFlag(std::vector<std::string>& args, const std::string& flag);

// My station for a command: from (a grid or "lat,lon"; nullptr when the option was not given)
// or, without it, the one the program saved. Nothing after a message on err that starts with
// command.
std::optional<Point> myStation(const std::string* from, const std::string& command,
                               std::ostream& err);

// The preferences file the program keeps, read for its values; never written, and nothing
// left beside it (readOnlyOpen). Empty when there is none.
std::unique_ptr<plist> openPreferences();

// Runs open, which opens the preferences file and answers whether it was a binary one, and
// then removes the XML copy (" temp") the library wrote beside a binary file, unless that copy
// was there before: a command that only reads leaves nothing behind.
void readOnlyOpen(const std::filesystem::path& file, const std::function<bool()>& open);

}  // namespace cli
