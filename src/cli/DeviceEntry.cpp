// The entry of loxalon-cli-devices.so: the one symbol it exports.
#include <string_view>

#include "cli/Commands.h"
#include "cli/DeviceModule.h"

namespace {

struct Entry {
    std::string_view name;
    int (*run)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&);
};

constexpr Entry kEntries[] = {{"gps", cli::runGps},       {"rotate", cli::runRotate},
                              {"map", cli::runMap},       {"wsjtx", cli::runWsjtx},
                              {"planes", cli::runPlanes}, {"spots", cli::runSpots}};

// The command line sends here exactly the names of kDeviceCommands.
constexpr bool carriesEveryDeviceCommand() {
    if (std::size(kEntries) != cli::kDeviceCommands.size()) return false;
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        if (kEntries[i].name != cli::kDeviceCommands[i]) return false;
    }
    return true;
}
static_assert(carriesEveryDeviceCommand());

}  // namespace

extern "C" __attribute__((visibility("default"))) int loxalon_cli_device_run(
    const char* name, const std::vector<std::string>& args, std::istream& in, std::ostream& out,
    std::ostream& err) {
    for (const Entry& entry : kEntries) {
        if (entry.name == name) return entry.run(args, in, out, err);
    }
    err << "loxalon-cli: the module carries no command " << name << '\n';
    return cli::kUsage;
}
