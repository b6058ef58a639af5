#include "plist/preferences/PreferencesLock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>

namespace plist_code {

namespace {

std::string hostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

struct Owner {
    long pid = 0;
    std::string host;
};

std::optional<Owner> readOwner(const std::filesystem::path& lockFile) {
    std::ifstream in(lockFile);
    if (!in) return std::nullopt;
    Owner owner;
    in >> owner.pid >> owner.host;
    return owner;
}

// Whether the owner still runs; an unreadable or foreign lock is taken as live on another
// host and as dead here only when its process is gone.
bool isLive(const Owner& owner) {
    if (!owner.host.empty() && owner.host != hostName()) return true;
    if (owner.pid <= 0) return false;
    return kill(static_cast<pid_t>(owner.pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::filesystem::path PreferencesLock::lockFileOf(const std::filesystem::path& preferencesFile) {
    std::filesystem::path lock = preferencesFile;
    lock += ".lock";
    return lock;
}

std::optional<long> PreferencesLock::holder(const std::filesystem::path& preferencesFile) {
    const auto owner = readOwner(lockFileOf(preferencesFile));
    if (!owner || owner->pid == static_cast<long>(getpid()) || !isLive(*owner)) return std::nullopt;
    return owner->pid;
}

std::unique_ptr<PreferencesLock> PreferencesLock::acquire(
    const std::filesystem::path& preferencesFile) {
    const auto lockFile = lockFileOf(preferencesFile);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const std::string content = std::to_string(getpid()) + "\n" + hostName() + "\n";
            const bool written =
                write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
            close(fd);
            if (written) return std::unique_ptr<PreferencesLock>(new PreferencesLock(lockFile));
            std::error_code ec;
            std::filesystem::remove(lockFile, ec);
            return nullptr;
        }
        if (errno != EEXIST) return nullptr;
        const auto owner = readOwner(lockFile);
        if (owner && isLive(*owner) && owner->pid != static_cast<long>(getpid())) return nullptr;
        std::error_code ec;
        std::filesystem::remove(lockFile, ec);  // stale: its process is gone
    }
    return nullptr;
}

void PreferencesLock::holdUntilExit(const std::filesystem::path& preferencesFile) {
    static std::unique_ptr<PreferencesLock> held;
    if (held && held->file_ == lockFileOf(preferencesFile)) return;
    held.reset();
    held = acquire(preferencesFile);
}

PreferencesLock::~PreferencesLock() {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

}  // namespace plist_code
