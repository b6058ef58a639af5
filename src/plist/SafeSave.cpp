#include "plist/SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>

namespace safe_save {

namespace {

// A stream buffer straight onto a file descriptor, so the bytes can be synced before the
// rename; the first failed write latches and makes the whole save fail.
class FdBuffer : public std::streambuf {
  public:
    explicit FdBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    bool failed() const { return failed_; }

  protected:
    int_type overflow(int_type ch) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return drain() ? 0 : -1; }

  private:
    bool drain() {
        const char* data = pbase();
        size_t left = static_cast<size_t>(pptr() - pbase());
        while (left > 0 && !failed_) {
            const ssize_t written = ::write(fd_, data, left);
            if (written < 0) {
                if (errno == EINTR) continue;
                failed_ = true;
            } else {
                data += written;
                left -= static_cast<size_t>(written);
            }
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return !failed_;
    }

    int fd_;
    bool failed_ = false;
    std::array<char, 1 << 16> buffer_{};
};

constexpr std::string_view kSaving = ".saving-";

std::filesystem::path folderOf(const std::filesystem::path& target) {
    const auto parent = target.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// A name in the target's folder that no other save of this process uses; O_EXCL below
// guards against anything else that happens to hold it.
std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    auto name = target.filename().string();
    name += std::string(kSaving) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return folderOf(target) / name;
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename is already visible; a folder that cannot be synced only weakens the guarantee
    // against a power cut, so it does not fail the save.
    ::fsync(fd);
    ::close(fd);
}

// The file a save of target replaces: a symbolic link is followed to the file it names (also
// one that does not exist yet), so the link stays a link.
std::filesystem::path followLinks(std::filesystem::path target) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(target, ec)) break;
        const auto next = std::filesystem::read_symlink(target, ec);
        if (ec) break;
        target = next.is_absolute() ? next : folderOf(target) / next;
    }
    return target;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool replaceContent(int fd, std::string_view bytes) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes) &&
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// For a folder that takes no new file: the target is written where it is. Less safe than a
// rename, so the new content is complete in memory first and the old content is put back when
// a write fails.
bool writeInPlace(const std::filesystem::path& target,
                  const std::function<bool(std::ostream&)>& produce) {
    std::ostringstream content;
    try {
        if (!produce(content) || !content) return false;
    } catch (...) {
        return false;
    }
    const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    std::string old;
    char chunk[1 << 16];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0) old.append(chunk, static_cast<size_t>(got));
    bool ok = got == 0 && replaceContent(fd, content.view());
    if (!ok && got == 0) replaceContent(fd, old);
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool isStaleLeftover(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (i != dash && (name[i] < '0' || name[i] > '9')) return false;
    const std::string_view pidText = name.substr(0, dash);
    if (pidText.size() > 9) return false;
    pid_t pid = 0;
    for (char c : pidText) pid = pid * 10 + (c - '0');
    // Only a save whose process is gone is over; a running one (ours or another program's
    // instance) is left alone.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

bool writeFile(const std::filesystem::path& requested,
               const std::function<bool(std::ostream&)>& produce) {
    const std::filesystem::path target = followLinks(requested);
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) return false;

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // A device, a pipe or a socket named as the target is no file to replace: a rename would
    // take its name from it.
    if (exists && !S_ISREG(existing.st_mode)) return false;
    // A file its owner made read-only is not replaced behind their back.
    if (exists && ::access(target.c_str(), W_OK) != 0) return false;

    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryBeside(target);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno == EEXIST) continue;
        if (exists && S_ISREG(existing.st_mode) && (errno == EACCES || errno == EPERM))
            return writeInPlace(target, produce);
        return false;
    }
    if (fd < 0) return false;

    if (exists) {
        // The new file takes the old one's place with its permissions and, where allowed, its
        // owner and group.
        ::fchmod(fd, existing.st_mode & 07777);
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            // Only the owner or root may hand a file over; the file stays the saver's own.
        }
    }

    bool ok = false;
    {
        FdBuffer buffer(fd);
        std::ostream out(&buffer);
        try {
            ok = produce(out);
        } catch (...) {
            ok = false;
        }
        out.flush();
        ok = ok && out.good() && !buffer.failed();
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}

bool writeFile(const std::filesystem::path& target, std::string_view content) {
    return writeFile(target, [content](std::ostream& out) {
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return true;
    });
}

void removeStaleLeftovers(const std::filesystem::path& target) {
    const std::filesystem::path real = followLinks(target);
    const std::string prefix = real.filename().string() + std::string(kSaving);
    std::error_code ec;
    std::filesystem::directory_iterator folder(folderOf(real), ec);
    for (; !ec && folder != std::filesystem::directory_iterator(); folder.increment(ec)) {
        const auto name = folder->path().filename().string();
        if (isStaleLeftover(name, prefix) && folder->is_regular_file(ec))
            std::filesystem::remove(folder->path(), ec);
    }
}

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file) {
    const auto base = file.string() + ".unreadable";
    for (int n = 0; n < 10000; ++n) {
        const std::filesystem::path aside = n == 0 ? base : base + "." + std::to_string(n);
        // A hard link cannot replace an existing name, so an earlier kept file is never lost.
        if (::link(file.c_str(), aside.c_str()) == 0) {
            if (::unlink(file.c_str()) == 0) return aside;
            ::unlink(aside.c_str());
            return std::nullopt;
        }
        if (errno == EEXIST) continue;
        // Some file systems have no hard links: fall back to a rename onto a name seen free.
        std::error_code ec;
        if (std::filesystem::exists(aside, ec) || ec) continue;
        if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace safe_save
