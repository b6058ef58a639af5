#include "plist/SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <streambuf>
#include <string>
#include <system_error>

namespace SafeSave {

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

std::filesystem::path folderOf(const std::filesystem::path& target) {
    const auto parent = target.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// A name in the target's folder that no other save of this process uses; O_EXCL below
// guards against anything else that happens to hold it.
std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    auto name = target.filename().string();
    name += ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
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

}  // namespace

bool writeFile(const std::filesystem::path& target,
               const std::function<bool(std::ostream&)>& produce) {
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) return false;

    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryBeside(target);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);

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

}  // namespace SafeSave
