#include "plist/LineStream.h"

#include <cstring>

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

LineReader::LineReader(std::istream& in) : in_(in) {}

bool LineReader::fill() {
    if (exhausted_) return false;
    buffer_.erase(0, pos_);
    pos_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    in_.read(buffer_.data() + old, static_cast<std::streamsize>(kChunk));
    const auto got = static_cast<std::size_t>(in_.gcount());
    buffer_.resize(old + got);
    if (got == 0) exhausted_ = true;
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

bool LineReader::readLine(std::string_view& line) {
    line = {};
    if (atEnd()) return false;
    std::size_t searched = 0;
    for (;;) {
        const char* start = buffer_.data() + pos_;
        const std::size_t left = buffer_.size() - pos_;
        const char* from = start + searched;
        const std::size_t span = left - searched;
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', span));
        const char* cr = static_cast<const char*>(
            std::memchr(from, '\r', lf ? static_cast<std::size_t>(lf - from) : span));
        const char* end = cr ? cr : lf;
        if (end) {
            line = std::string_view(start, static_cast<std::size_t>(end - start));
            pos_ += line.size() + 1;
            pendingLf_ = end == cr;
            return true;
        }
        searched = left;
        if (!fill()) {
            line = std::string_view(buffer_.data() + pos_, left);
            pos_ = buffer_.size();
            return true;
        }
    }
}

bool LineReader::readLine(std::string& line) {
    std::string_view view;
    const bool read = readLine(view);
    line.assign(view);
    return read;
}

LineWriter::LineWriter(std::ostream& out) : out_(out) {}

LineWriter::~LineWriter() { flush(); }

void LineWriter::writeLine(std::string_view text) {
    buffer_.append(text);
    buffer_.push_back('\n');
    if (buffer_.size() >= kChunk) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
}

void LineWriter::indent(int level) {
    if (level > 0) buffer_.append(static_cast<std::size_t>(level), '\t');
}

bool LineWriter::flush() {
    if (!buffer_.empty()) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
    out_.flush();
    return static_cast<bool>(out_);
}

void LineWriter::append(std::string_view text) { buffer_.append(text); }
