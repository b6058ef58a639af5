#include <algorithm>
#include <cstring>

#include "plist/Platform.h"
#include "plist/plistDictEntry.h"

namespace {

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0;;) {
        const std::size_t at = text.find(from, i);
        if (at == std::string_view::npos) {
            out.append(text.substr(i));
            return out;
        }
        out.append(text.substr(i, at - i));
        out.append(to);
        i = at + from.size();
    }
}

bool needsEscape(std::string_view text) {
    // Two scans by the C library's memchr beat one by find_first_of on the writer's path.
    return std::memchr(text.data(), '<', text.size()) || std::memchr(text.data(), '>', text.size());
}

// Where the one XML walker's lines go. A file goes through its LineWriter (lines end in LF);
// the dump collects a text whose lines end in its own character (CR).
struct FileSink {
    LineWriter& out;
    void indent(int32_t level) { out.indent(level); }
    void append(std::string_view text) { out.append(text); }
    void endLine() { out.writeLine({}); }
};

struct TextSink {
    std::string& out;
    char lineEnd;
    void indent(int32_t level) { out.append(static_cast<std::size_t>(std::max(level, 0)), '\t'); }
    void append(std::string_view text) { out.append(text); }
    void endLine() { out.push_back(lineEnd); }
};

template <typename Sink>
void line(Sink& sink, int32_t level, std::string_view text) {
    sink.indent(level);
    sink.append(text);
    sink.endLine();
}

template <typename Sink>
void escaped(Sink& sink, std::string_view value) {
    if (needsEscape(value))
        sink.append(plistDict::BracketsToCode(value));
    else
        sink.append(value);
}

// "<type>value</type>" on one line.
template <typename Sink>
void element(Sink& sink, int32_t level, std::string_view type, std::string_view value) {
    sink.indent(level);
    sink.append("<");
    sink.append(type);
    sink.append(">");
    escaped(sink, value);
    sink.append("</");
    sink.append(type);
    sink.append(">");
    sink.endLine();
}

template <typename Sink>
void scalar(Sink& sink, int32_t level, std::string_view type, std::string_view value) {
    if (plist_types::is(type, plist_types::kBoolean)) {
        line(sink, level, number_text::equalsIgnoringCase(value, "true") ? "<true/>" : "<false/>");
    } else if (plist_types::is(type, plist_types::kData)) {
        // Data on a line of its own, between its tags.
        line(sink, level, std::string("<").append(type).append(">"));
        sink.indent(level);
        escaped(sink, value);
        sink.endLine();
        line(sink, level, std::string("</").append(type).append(">"));
    } else {
        element(sink, level, type, value);
    }
}

}  // namespace

std::string plistDict::BracketsToCode(std::string_view text) {
    if (!needsEscape(text)) return std::string(text);
    return replaceAll(replaceAll(text, "<", "&lt;"), ">", "&gt;");
}

std::string plistDict::CodeToBrackets(std::string_view text) {
    if (text.find('&') == std::string_view::npos) return std::string(text);
    return replaceAll(replaceAll(text, "&lt;", "<"), "&gt;", ">");
}

template <typename Sink>
void plistDict::writeXml(Sink& sink, int32_t level, bool searchMarks) const {
    compact();
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        const Entry& entry = entries_[slot];
        if (!isArray) {
            sink.indent(level);
            sink.append("<key>");
            sink.append(keyOf(slot));
            sink.append("</key>");
            sink.endLine();
            if (searchMarks) line(sink, level, entry.mark() >= 0 ? "<search/>" : "<nosearch/>");
        }
        const plistDict* child = entry.child();
        if (!child) {
            scalar(sink, level, typeOf(entry), entry.text());
        } else if (child->count() == 0) {
            line(sink, level, child->isArray ? "<array/>" : "<dict/>");
        } else {
            line(sink, level, child->isArray ? "<array>" : "<dict>");
            child->writeXml(sink, level + 1, searchMarks);
            line(sink, level, child->isArray ? "</array>" : "</dict>");
        }
    }
}

void plistDict::Write(LineWriter& out, int32_t level) const {
    FileSink sink{out};
    writeXml(sink, level, false);
}

void plistDict::Dump(int32_t level) const {
    std::string text = plist_platform::clipboardText();
    TextSink sink{text, '\r'};
    writeXml(sink, level, true);
    plist_platform::setClipboardText(text);
}
