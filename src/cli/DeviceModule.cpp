#include "cli/DeviceModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "cli/Commands.h"

namespace cli {

int runDeviceCommand(std::string_view name, const std::vector<std::string>& args, std::istream& in,
                     std::ostream& out, std::ostream& err) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        err << "loxalon-cli: cannot find its own file to load the " << name
            << " command: " << error.message() << '\n';
        return kBadInput;
    }
    const std::filesystem::path module = self.parent_path() / LOXALON_DEVICE_MODULE;
    // The module stays loaded until the process ends: what it started (Qt's application,
    // libgps, Hamlib) may run exit handlers that live in it.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        err << "loxalon-cli: the " << name << " command needs " << module.string() << ": "
            << dlerror() << '\n';
        return kBadInput;
    }
    auto* entry = reinterpret_cast<DeviceEntry*>(dlsym(handle, kDeviceEntryName));
    if (entry == nullptr) {
        err << "loxalon-cli: " << module.string() << " is not this program's module: " << dlerror()
            << '\n';
        return kBadInput;
    }
    return entry(std::string(name).c_str(), args, in, out, err);
}

}  // namespace cli
