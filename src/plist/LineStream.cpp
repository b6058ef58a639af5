#include "plist/LineStream.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kReadChunk = 1 << 16;
}

LineReader::LineReader(std::istream& in) : in_(in) {}

bool LineReader::fill() {
    if (exhausted_) return false;
    buffer_.erase(0, pos_);
    pos_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kReadChunk);
    in_.read(buffer_.data() + old, static_cast<std::streamsize>(kReadChunk));
    const auto got = static_cast<std::size_t>(in_.gcount());
    buffer_.resize(old + got);
    if (got == 0) exhausted_ = true;
    cr_ = nextCr(0);
    return got != 0;
}

bool LineReader::atEnd() {
    for (;;) {
        if (pos_ >= buffer_.size() && !fill()) return true;
        // A CR directly followed by LF is one line end, even across a buffer refill.
        if (pendingLf_) {
            pendingLf_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        return false;
    }
}

std::size_t LineReader::nextCr(std::size_t from) const {
    const void* cr = std::memchr(buffer_.data() + from, '\r', buffer_.size() - from);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - buffer_.data())
              : buffer_.size();
}

bool LineReader::readLine(std::string_view& line) {
    line = {};
    if (atEnd()) return false;
    std::size_t searched = pos_;
    for (;;) {
        // One search for CR per buffer in a file without any, one per line otherwise.
        if (cr_ < pos_) cr_ = nextCr(pos_);
        const char* data = buffer_.data();
        const void* lf = std::memchr(data + searched, '\n', buffer_.size() - searched);
        const std::size_t lfAt =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : buffer_.size();
        const std::size_t end = std::min(lfAt, cr_);
        if (end < buffer_.size()) {
            line = std::string_view(data + pos_, end - pos_);
            pendingLf_ = end == cr_;
            pos_ = end + 1;
            return true;
        }
        const std::size_t left = buffer_.size() - pos_;
        if (!fill()) {
            line = std::string_view(buffer_.data() + pos_, left);
            pos_ = buffer_.size();
            return true;
        }
        searched = left;
    }
}

bool LineReader::readLine(std::string& line) {
    std::string_view view;
    const bool read = readLine(view);
    line.assign(view);
    return read;
}

LineWriter::LineWriter(std::ostream& out) : out_(out) { buffer_.reserve(kChunk + kChunk / 4); }

LineWriter::~LineWriter() { flush(); }

void LineWriter::pass() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
}

bool LineWriter::flush() {
    if (!buffer_.empty()) pass();
    out_.flush();
    return static_cast<bool>(out_);
}
