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

bool LineReader::atEnd() { return pos_ >= buffer_.size() && !fill(); }

bool LineReader::readLine(std::string& line) {
    line.clear();
    if (atEnd()) return false;
    for (;;) {
        const char* start = buffer_.data() + pos_;
        const std::size_t left = buffer_.size() - pos_;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', left));
        const char* cr = static_cast<const char*>(std::memchr(start, '\r', lf ? lf - start : left));
        const char* end = cr ? cr : lf;
        if (end) {
            line.append(start, end);
            pos_ += static_cast<std::size_t>(end - start) + 1;
            // A CR directly followed by LF is one line end, even across a buffer refill.
            if (end == cr && (pos_ < buffer_.size() || fill()) && buffer_[pos_] == '\n') ++pos_;
            return true;
        }
        line.append(start, left);
        pos_ = buffer_.size();
        if (!fill()) return true;
    }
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
