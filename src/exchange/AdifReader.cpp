#include <cstdint>
#include <cstring>
#include <string>

#include "exchange/Readers.h"
#include "exchange/Record.h"
#include "geo/NumberText.h"

namespace exchange {

namespace {

using detail::appendNote;
using NumberText::equalsIgnoringCase;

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

struct Fields {
    std::string_view call, grid, gridExt, vucc, lat, lon, appLat, appLon, name, qth, comment;
    bool any = false;
    bool sawValue = false;
    std::string problem;  // the first thing that makes the record unusable
    std::size_t start = 0;
};

std::string_view* fieldSlot(Fields& fields, std::string_view name) {
    struct Slot {
        std::string_view name;
        std::string_view Fields::*member;
    };
    static constexpr Slot kSlots[] = {
        {"CALL", &Fields::call},
        {"GRIDSQUARE", &Fields::grid},
        {"GRIDSQUARE_EXT", &Fields::gridExt},
        {"VUCC_GRIDS", &Fields::vucc},
        {"LAT", &Fields::lat},
        {"LON", &Fields::lon},
        {"APP_LOXALON_LAT", &Fields::appLat},
        {"APP_LOXALON_LON", &Fields::appLon},
        {"NAME", &Fields::name},
        {"QTH", &Fields::qth},
        {"COMMENT", &Fields::comment},
    };
    for (const Slot& slot : kSlots) {
        if (slot.name.size() == name.size() && equalsIgnoringCase(slot.name, name))
            return &(fields.*slot.member);
    }
    return nullptr;
}

void finish(const Fields& fields, bool ownList, detail::LineCounter& lines, ReadResult& result) {
    const int32_t line = lines.lineAt(fields.start);
    if (!fields.problem.empty()) {
        result.problems.push_back({line, fields.problem, shownText(detail::trim(fields.call))});
        return;
    }
    if (ownList) {
        detail::addListRow(
            {std::string(fields.call), std::string(fields.grid), std::string(fields.appLon),
             std::string(fields.appLat), std::string(fields.comment)},
            line, result);
        return;
    }
    detail::RecordFields record;
    record.call = fields.call;
    std::string grid(detail::trim(fields.grid));
    const std::string_view ext = detail::trim(fields.gridExt);
    if (grid.size() == 8 && ext.size() == 2) grid += ext;
    // A station on a grid line or corner gives its grids as a list; the first names the
    // station, the list is kept for the operator.
    const std::string_view vucc = detail::trim(fields.vucc);
    if (grid.empty() && !vucc.empty()) {
        grid = detail::trim(vucc.substr(0, vucc.find(',')));
        appendNote(record.notes, "grids " + std::string(vucc));
    }
    record.grid = grid;
    record.position = detail::adifPosition(fields.lat, fields.lon);
    appendNote(record.notes, fields.name);
    appendNote(record.notes, fields.qth);
    if (fields.name.empty() && fields.qth.empty()) appendNote(record.notes, fields.comment);
    detail::addRecord(record, line, result);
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

ReadResult readUtf8Adif(std::string_view text, ReadProgress* progress) {
    ReadResult result;
    // Loggers' records run to a few hundred bytes; growing a vector of 100,000 stations one
    // doubling at a time moves each of them about twice.
    constexpr std::size_t kTypicalRecordBytes = 256;
    result.stations.reserve(text.size() / kTypicalRecordBytes);
    detail::LineCounter lines(text);
    Fields fields;
    bool ownList = false;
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
        if (!fields.any) {
            fields.any = true;
            fields.start = open;
        }
        const std::size_t colon = tag.find(':');
        const std::string_view name = tag.substr(0, colon);
        if (colon == std::string_view::npos) {
            if (equalsIgnoringCase(name, "EOH")) {
                ownList = isOwnExport(text.substr(0, open));
                fields = {};  // everything so far was the header
            } else if (equalsIgnoringCase(name, "EOR")) {
                finish(fields, ownList, lines, result);
                fields = {};
                if (detail::reportRead(progress, pos)) return result;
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
            if (fields.problem.empty()) {
                fields.problem = "bad length <" + shownText(tag) + ">";
                if (lengthOk) fields.problem += " runs past the end of the file";
            }
            continue;  // resynchronise at the next tag
        }
        fields.sawValue = true;
        const Value value = valueEnd(text, pos, length, ownList);
        const std::string_view content = text.substr(pos, value.end - pos);
        pos = value.end;
        if (value.runsIntoTag) {
            if (fields.problem.empty())
                fields.problem = "length of <" + shownText(tag) + "> runs into the next tag";
            continue;
        }
        std::string_view* slot = fieldSlot(fields, name);
        if (slot == nullptr) continue;
        // A second call or grid means two records ran together; neither may take the
        // other's fields.
        const bool filled = !detail::trim(*slot).empty();
        if (filled && !detail::trim(content).empty() && fields.problem.empty()) {
            if (slot == &fields.call) fields.problem = "two calls in one record";
            if (slot == &fields.grid) fields.problem = "two grids in one record";
        }
        if (!filled) *slot = content;
    }
    detail::reportRead(progress, text.size());
    if (!fields.problem.empty()) {
        result.problems.push_back(
            {lines.lineAt(fields.start), fields.problem, shownText(detail::trim(fields.call))});
    } else if (fields.sawValue) {
        result.problems.push_back({lines.lineAt(fields.start), "record not ended by <EOR>",
                                   shownText(detail::trim(fields.call))});
    }
    return result;
}

}  // namespace

ReadResult readAdif(std::string_view text, ReadProgress* progress) {
    // A UTF-8 log re-saved as Latin-1 keeps the byte counts of its UTF-8 values; read back as
    // UTF-8, every length fits again, and a Latin-1 log's own counts fit as characters.
    if (detail::isUtf8(text)) return readUtf8Adif(text, progress);
    // Latin-1 grows by a byte per letter; the bar counts the file's own bytes near enough.
    const std::string utf8 = detail::utf8Text(text);
    return readUtf8Adif(utf8, progress);
}

}  // namespace exchange
