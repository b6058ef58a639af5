#include "exchange/AdifScan.h"

#include <cstdint>
#include <string>

#include "exchange/Record.h"
#include "geo/NumberText.h"

namespace exchange {

namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where a value of length bytes that starts at start ends. Some writers count characters,
// not bytes: when the byte count cuts a character or runs into text while the character
// count ends cleanly at a blank or a tag, the character count is what the writer meant.
std::size_t valueEnd(std::string_view text, std::size_t start, std::size_t length) {
    const std::size_t end = start + length;
    const auto clean = [&](std::size_t at) {
        return at >= text.size() || text[at] == '<' || isBlank(text[at]);
    };
    if (clean(end) && (end >= text.size() || !isContinuation(text[end]))) return end;
    std::size_t at = start;
    for (std::size_t k = 0; k < length && at < text.size(); ++k) {
        ++at;
        while (at < text.size() && isContinuation(text[at])) ++at;
    }
    return at != end && clean(at) ? at : end;
}

}  // namespace

std::string_view AdifRecord::value(std::string_view name) const {
    std::string_view found;
    for (const auto& [field, value] : fields) {
        if (field.size() == name.size() && NumberText::equalsIgnoringCase(field, name))
            found = value;
    }
    return found;
}

void scanAdif(std::string_view text, const std::function<void(const AdifRecord&)>& onRecord) {
    detail::LineCounter lines(text);
    AdifRecord record;
    bool any = false, sawValue = false;
    std::string badLength;  // the first tag whose length could not be read
    std::size_t start = 0;
    const auto restart = [&] {
        record.fields.clear();
        record.problem.clear();
        any = sawValue = false;
        badLength.clear();
    };
    const auto emit = [&] {
        record.line = lines.lineAt(start);
        if (!badLength.empty()) {
            record.fields.clear();
            record.problem = "bad length " + badLength;
        }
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
            if (NumberText::equalsIgnoringCase(name, "EOH")) {
                restart();  // everything so far was the header
            } else if (NumberText::equalsIgnoringCase(name, "EOR")) {
                emit();
                restart();
            }
            continue;  // other tags without a length (<APP_LoTW_EOF>) carry nothing
        }
        std::string_view lengthText = tag.substr(colon + 1);
        lengthText = lengthText.substr(0, lengthText.find(':'));
        std::size_t length = 0;
        bool lengthOk = !lengthText.empty() && lengthText.size() <= 9;
        for (char c : lengthText) {
            if (c < '0' || c > '9')
                lengthOk = false;
            else
                length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        if (!lengthOk || pos + length > text.size()) {
            if (badLength.empty()) {
                badLength.append("<").append(detail::cleanText(tag)).append(">");
                if (lengthOk) badLength += " runs past the end of the file";
            }
            continue;  // resynchronise at the next tag
        }
        sawValue = true;
        const std::size_t end = valueEnd(text, pos, length);
        record.fields.emplace_back(name, text.substr(pos, end - pos));
        pos = end;
    }
    if (!badLength.empty()) {
        emit();
    } else if (sawValue) {
        record.line = lines.lineAt(start);
        record.problem = "record not ended by <EOR>";
        onRecord(record);
    }
}

}  // namespace exchange
