#include "FaultShim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace fault_shim {

namespace {

bool armed = false;
int failing = 0;
std::vector<std::string> calls;

bool fails(const char* name) {
    if (!armed) return false;
    calls.emplace_back(name);
    if (static_cast<int>(calls.size()) != failing) return false;
    errno = EIO;
    return true;
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

void arm(int failAt) {
    calls.clear();
    failing = failAt;
    armed = true;
}

std::vector<std::string> disarm() {
    armed = false;
    return std::move(calls);
}

}  // namespace fault_shim

extern "C" {

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    if (fault_shim::fails("open")) return -1;
    static const auto real = fault_shim::next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    if (fault_shim::fails("write")) return -1;
    static const auto real = fault_shim::next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, data, size);
}

int fsync(int fd) {
    if (fault_shim::fails("fsync")) return -1;
    static const auto real = fault_shim::next<int (*)(int)>("fsync");
    return real(fd);
}

int close(int fd) {
    static const auto real = fault_shim::next<int (*)(int)>("close");
    // A failed close still releases the descriptor, as on Linux.
    if (fault_shim::fails("close")) {
        real(fd);
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int rename(const char* from, const char* to) {
    if (fault_shim::fails("rename")) return -1;
    static const auto real = fault_shim::next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int link(const char* from, const char* to) {
    if (fault_shim::fails("link")) return -1;
    static const auto real = fault_shim::next<int (*)(const char*, const char*)>("link");
    return real(from, to);
}

int unlink(const char* path) {
    if (fault_shim::fails("unlink")) return -1;
    static const auto real = fault_shim::next<int (*)(const char*)>("unlink");
    return real(path);
}

}  // extern "C"
