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
    return text.find_first_of("<>") != std::string_view::npos;
}

// A scalar's lines, shared by the file and the dump; the sink decides how a line ends.
template <typename Sink>
void writeScalar(Sink& sink, std::string_view type, std::string_view value, int32_t level) {
    if (plistTypes::is(type, plistTypes::kBoolean)) {
        sink.line(level, NumberText::equalsIgnoringCase(value, "true") ? "<true/>" : "<false/>");
    } else if (plistTypes::is(type, plistTypes::kData)) {
        sink.line(level, std::string("<").append(type).append(">"));
        sink.valueLine(level, value);
        sink.line(level, std::string("</").append(type).append(">"));
    } else {
        sink.element(level, type, value);
    }
}

struct FileSink {
    LineWriter& out;
    void line(int32_t level, std::string_view text) {
        out.indent(level);
        out.writeLine(text);
    }
    void element(int32_t level, std::string_view type, std::string_view value) {
        out.indent(level);
        out.append("<");
        out.append(type);
        out.append(">");
        escaped(value);
        out.append("</");
        out.append(type);
        out.writeLine(">");
    }
    void valueLine(int32_t level, std::string_view value) {
        out.indent(level);
        escaped(value);
        out.writeLine({});
    }
    void escaped(std::string_view value) {
        if (needsEscape(value))
            out.append(plistDict::BracketsToCode(value));
        else
            out.append(value);
    }
};

struct DumpSink {
    std::string& out;
    void line(int32_t level, std::string_view text) {
        out.append(static_cast<std::size_t>(std::max(level, 0)), '\t');
        out.append(text);
        out.push_back('\r');
    }
    void element(int32_t level, std::string_view type, std::string_view value) {
        std::string text;
        text.append("<").append(type).append(">");
        text.append(plistDict::BracketsToCode(value));
        text.append("</").append(type).append(">");
        line(level, text);
    }
    void valueLine(int32_t level, std::string_view value) {
        line(level, plistDict::BracketsToCode(value));
    }
};

}  // namespace

std::string plistDict::BracketsToCode(std::string_view text) {
    if (!needsEscape(text)) return std::string(text);
    return replaceAll(replaceAll(text, "<", "&lt;"), ">", "&gt;");
}

std::string plistDict::CodeToBrackets(std::string_view text) {
    if (text.find('&') == std::string_view::npos) return std::string(text);
    return replaceAll(replaceAll(text, "&lt;", "<"), "&gt;", ">");
}

void plistDict::Write(LineWriter& out, int32_t level) const {
    compact();
    FileSink sink{out};
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        const Entry& entry = entries_[slot];
        if (!isArray) {
            out.indent(level);
            out.append("<key>");
            out.append(keyOf(slot));
            out.writeLine("</key>");
        }
        const plistDict* child = entry.child();
        if (!child) {
            writeScalar(sink, typeOf(entry), entry.text(), level);
        } else if (child->count() == 0) {
            sink.line(level, child->isArray ? "<array/>" : "<dict/>");
        } else {
            sink.line(level, child->isArray ? "<array>" : "<dict>");
            child->Write(out, level + 1);
            sink.line(level, child->isArray ? "</array>" : "</dict>");
        }
    }
}

void plistDict::dumpTo(std::string& out, int32_t level) const {
    compact();
    DumpSink sink{out};
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        const Entry& entry = entries_[slot];
        if (!isArray) {
            sink.line(level, std::string("<key>").append(keyOf(slot)).append("</key>"));
            sink.line(level, entry.mark() >= 0 ? "<search/>" : "<nosearch/>");
        }
        const plistDict* child = entry.child();
        if (!child) {
            writeScalar(sink, typeOf(entry), entry.text(), level);
        } else if (child->count() == 0) {
            sink.line(level, child->isArray ? "<array/>" : "<dict/>");
        } else {
            sink.line(level, child->isArray ? "<array>" : "<dict>");
            child->dumpTo(out, level + 1);
            sink.line(level, child->isArray ? "</array>" : "</dict>");
        }
    }
}

void plistDict::Dump(int32_t level) const {
    std::string text = plistPlatform::clipboardText();
    dumpTo(text, level);
    plistPlatform::setClipboardText(text);
}
