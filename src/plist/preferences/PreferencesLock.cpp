#include "plist/preferences/PreferencesLock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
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
    std::string started;  // when the process started, in the system's own clock ticks
};

std::optional<Owner> readOwner(const std::filesystem::path& lockFile) {
    std::ifstream in(lockFile);
    if (!in) return std::nullopt;
    Owner owner;
    in >> owner.pid >> owner.host >> owner.started;
    return owner;
}

// When process pid started, as /proc gives it; empty where that cannot be read (a process
// that is gone, a system without /proc). Process ids are reused after a reboot or a wrap,
// so the id alone does not tell whether the process that took a lock still runs.
std::string startTimeOf(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!in || !std::getline(in, stat)) return {};
    // The second field, the command name, may hold spaces and parentheses; the fields after
    // it follow the last ")". The start time is the 22nd field, the 20th after the name.
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return {};
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    return fields ? field : std::string();
}

// Whether the process that wrote the lock still runs. A lock from another host is taken as
// live (its process cannot be checked from here). A live process with the lock's id counts
// only when it is the one that took the lock: same start time, or, for a lock that records
// none, a process of this program.
bool isLive(const Owner& owner) {
    if (!owner.host.empty() && owner.host != hostName()) return true;
    if (owner.pid <= 0) return false;
    if (kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno != EPERM) return false;
#if defined(__linux__)
    if (!owner.started.empty()) return startTimeOf(owner.pid) == owner.started;
    std::error_code ec;
    const auto program =
        std::filesystem::read_symlink("/proc/" + std::to_string(owner.pid) + "/exe", ec);
    return ec || program.filename().string().starts_with("loxalon");
#else
    return true;
#endif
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
    // The lock file appears with its content or not at all (written aside, then linked into
    // place, which fails when it exists): a reader never sees an empty lock and takes it
    // for a stale one.
    auto draft = lockFile;
    draft += "." + std::to_string(getpid());
    const int fd = open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    const std::string content =
        std::to_string(getpid()) + "\n" + hostName() + "\n" + startTimeOf(getpid()) + "\n";
    const bool written =
        write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    close(fd);
    std::unique_ptr<PreferencesLock> taken;
    for (int attempt = 0; written && !taken && attempt < 2; ++attempt) {
        if (link(draft.c_str(), lockFile.c_str()) == 0) {
            taken.reset(new PreferencesLock(lockFile));
            break;
        }
        if (errno != EEXIST) break;
        const auto owner = readOwner(lockFile);
        if (owner && isLive(*owner) && owner->pid != static_cast<long>(getpid())) break;
        std::error_code ec;
        std::filesystem::remove(lockFile, ec);  // stale: its process is gone
    }
    std::error_code ec;
    std::filesystem::remove(draft, ec);
    return taken;
}

bool PreferencesLock::holdUntilExit(const std::filesystem::path& preferencesFile) {
    static std::unique_ptr<PreferencesLock> held;
    if (held && held->file_ == lockFileOf(preferencesFile)) return true;
    held.reset();
    held = acquire(preferencesFile);
    return held != nullptr;
}

std::string PreferencesLock::refusal(const std::filesystem::path& preferencesFile) {
    std::string text = "the program is running";
    if (const auto pid = holder(preferencesFile)) text += " (process " + std::to_string(*pid) + ")";
    return text + " and owns " + preferencesFile.string() + " (lock file " +
           lockFileOf(preferencesFile).string() + ")";
}

PreferencesLock::~PreferencesLock() {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

}  // namespace plist_code
