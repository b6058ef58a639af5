#include "exchange/AdifScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "exchange/Record.h"
#include "geo/NumberText.h"

namespace exchange {

namespace {

using number_text::equalsIgnoringCase;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a tag starts at text[at]: "<EOR>", "<EOH>" or "<NAME:length[:type]>".
bool tagAt(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    const std::size_t nameStart = i;
    while (i < text.size() && isNameChar(text[i])) ++i;
    if (i == nameStart || i >= text.size()) return false;
    if (text[i] == '>') {
        const std::string_view name = text.substr(nameStart, i - nameStart);
        return equalsIgnoringCase(name, "EOR") || equalsIgnoringCase(name, "EOH");
    }
    if (text[i++] != ':') return false;
    const std::size_t digits = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == digits || i >= text.size()) return false;
    if (text[i] == ':') {
        ++i;
        while (i < text.size() && isNameChar(text[i])) ++i;
    }
    return i < text.size() && text[i] == '>';
}

// The first tag in text[from, to), or npos.
std::size_t firstTag(std::string_view text, std::size_t from, std::size_t to) {
    while (from < to) {
        const void* found = std::memchr(text.data() + from, '<', to - from);
        if (found == nullptr) return std::string_view::npos;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        if (tagAt(text, at)) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

struct Value {
    std::size_t end = 0;
    bool runsIntoTag = false;  // end is then the tag the length ran into
};

// Where a value of length bytes that starts at start ends. Some writers count characters,
// not bytes: when the byte count cuts a character or runs into text while the character
// count ends cleanly at a blank or a tag, the character count is what the writer meant.
// A length that runs into the next tag whichever way it is counted is wrong (a value cut in
// an editor, a file re-saved in another encoding): taking it would swallow fields of the
// next record, so the value ends at that tag and the record is refused. Files this program
// wrote are trusted to count right, so a note may hold "<EOR>".
Value valueEnd(std::string_view text, std::size_t start, std::size_t length, bool trusted) {
    const std::size_t byteEnd = start + length;
    const auto clean = [&](std::size_t at) {
        return at >= text.size() || text[at] == '<' || isBlank(text[at]);
    };
    const auto noTag = [&](std::size_t end) {
        return trusted || firstTag(text, start, end) == std::string_view::npos;
    };
    if (clean(byteEnd) && (byteEnd >= text.size() || !isContinuation(text[byteEnd])) &&
        noTag(byteEnd))
        return {byteEnd};
    std::size_t charEnd = start;
    for (std::size_t k = 0; k < length && charEnd < text.size(); ++k) {
        ++charEnd;
        while (charEnd < text.size() && isContinuation(text[charEnd])) ++charEnd;
    }
    if (charEnd != byteEnd && clean(charEnd) && noTag(charEnd)) return {charEnd};
    if (!trusted) {
        const std::size_t tag = firstTag(text, start, std::max(byteEnd, charEnd));
        if (tag != std::string_view::npos) return {tag, true};
    }
    return {byteEnd};
}

// This program's own export names itself in the header.
bool isOwnExport(std::string_view header) {
    constexpr std::string_view kProgram = "<PROGRAMID:7>loxalon";
    for (std::size_t at = header.find('<'); at != std::string_view::npos;
         at = header.find('<', at + 1)) {
        if (equalsIgnoringCase(header.substr(at, kProgram.size()), kProgram)) return true;
    }
    return false;
}

}  // namespace

std::string_view AdifRecord::value(std::string_view name) const {
    std::string_view found;
    for (const auto& [field, value] : fields) {
        if (field.size() == name.size() && equalsIgnoringCase(field, name)) found = value;
    }
    return found;
}

void scanAdif(std::string_view text, const std::function<void(const AdifRecord&)>& onRecord,
              ReadProgress* progress) {
    detail::LineCounter lines(text);
    AdifRecord record;
    bool any = false;
    bool sawValue = false;
    std::size_t start = 0;
    const auto restart = [&] {
        record.fields.clear();
        record.problem.clear();
        any = sawValue = false;
    };
    const auto emit = [&] {
        record.line = lines.lineAt(start);
        onRecord(record);
    };
    std::size_t pos = detail::byteOrderMark(text);
    constexpr std::size_t kLongestTag = 128;
    while (pos < text.size()) {
        const std::size_t open = text.find('<', pos);
        if (open == std::string_view::npos) break;
        std::size_t close = open + 1;
        while (close < text.size() && close - open <= kLongestTag && text[close] != '>' &&
               text[close] != '<')
            ++close;
        if (close >= text.size() || text[close] != '>') {
            pos = open + 1;  // a stray "<" in text between fields
            continue;
        }
        const std::string_view tag = text.substr(open + 1, close - open - 1);
        pos = close + 1;
        if (!any) {
            any = true;
            start = open;
        }
        const std::size_t colon = tag.find(':');
        const std::string_view name = tag.substr(0, colon);
        if (colon == std::string_view::npos) {
            if (equalsIgnoringCase(name, "EOH")) {
                record.ownExport = isOwnExport(text.substr(0, open));
                restart();  // everything so far was the header
            } else if (equalsIgnoringCase(name, "EOR")) {
                emit();
                restart();
                if (detail::reportRead(progress, pos)) return;
            }
            continue;  // other tags without a length (<APP_LoTW_EOF>) carry nothing
        }
        std::string_view lengthText = tag.substr(colon + 1);
        lengthText = lengthText.substr(0, lengthText.find(':'));
        std::size_t length = 0;
        bool lengthOk = !lengthText.empty() && lengthText.size() <= 9;
        for (char c : lengthText) {
            if (!isDigit(c))
                lengthOk = false;
            else
                length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        if (!lengthOk || pos + length > text.size()) {
            if (record.problem.empty()) {
                record.problem = "bad length <" + shownText(tag) + ">";
                if (lengthOk) record.problem += " runs past the end of the file";
            }
            continue;  // resynchronise at the next tag
        }
        sawValue = true;
        const Value value = valueEnd(text, pos, length, record.ownExport);
        const std::string_view content = text.substr(pos, value.end - pos);
        pos = value.end;
        if (value.runsIntoTag) {
            if (record.problem.empty())
                record.problem = "length of <" + shownText(tag) + "> runs into the next tag";
            continue;
        }
        record.fields.emplace_back(name, content);
    }
    detail::reportRead(progress, text.size());
    if (!record.problem.empty()) {
        emit();
    } else if (sawValue) {
        record.problem = "record not ended by <EOR>";
        emit();
    }
}

}  // namespace exchange
