// Line-by-line text streams of the property-list reader and writer. The reader accepts the
// line ends of every platform (LF, CR and CR LF) so a file edited anywhere reads the same;
// the writer always ends a line with LF. Text is passed through as bytes (UTF-8 untouched).
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

class LineReader {
  public:
    // Reads from in; the stream must outlive the reader.
    explicit LineReader(std::istream& in);

    // The next line without its line end into line; false (line emptied) once the stream
    // has no more characters. A last line without a line end is still a line.
    bool readLine(std::string& line);
    // The same without a copy: line views the reader's buffer and stays valid until the
    // next call of readLine or atEnd.
    bool readLine(std::string_view& line);

    // True when no further line can be read.
    bool atEnd();

  private:
    bool fill();
    std::size_t nextCr(std::size_t from) const;

    std::istream& in_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool exhausted_ = false;
    std::size_t cr_ = 0;      // where the next CR at or after pos_ is, or the buffer's size
    bool pendingLf_ = false;  // the last line ended in CR: an LF right after it belongs to it
};

class LineWriter {
  public:
    // Writes to out; the stream must outlive the writer. Output is buffered: flush() (or
    // the destructor) hands it to the stream.
    explicit LineWriter(std::ostream& out);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // text followed by LF.
    void writeLine(std::string_view text) {
        buffer_.append(text);
        buffer_.push_back('\n');
        if (buffer_.size() >= kChunk) pass();
    }
    // Start a line piece by piece (level tabs, then texts); writeLine finishes it.
    void indent(int level) {
        if (level > 0) buffer_.append(static_cast<std::size_t>(level), '\t');
    }
    void append(std::string_view text) { buffer_.append(text); }

    // Passes the buffered text to the stream and flushes it; false when the stream failed.
    bool flush();

  private:
    // Lines are collected up to this size and then handed to the stream at once. The pieces
    // of a line are appended inline: the writer calls them for every element.
    static constexpr std::size_t kChunk = 1 << 16;

    void pass();

    std::ostream& out_;
    std::string buffer_;
};
