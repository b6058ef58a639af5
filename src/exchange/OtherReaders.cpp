/*
 * Reads ADX, Cabrillo and CSV logs or lists into a ReadResult, tells a file's format from its
 * content or name, and reads a file from disk. readFile maps the file or reads it whole, then
 * hands the text to read, which refuses empty or NUL-holding content, picks a reader through
 * detectFormat and reports a file with neither stations nor problems. Each reader walks records in
 * order, reports its byte position to the optional ReadProgress before each one, stops early when
 * asked, and passes each record's fields and line to detail::addRecord or detail::addListRow.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "exchange/Readers.h"
#include "exchange/Record.h"
#include "geo/NumberText.h"

namespace exchange {

namespace {

using detail::appendNote;
using detail::trim;
using number_text::equalsIgnoringCase;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Compares one character at a time through findIgnoringCase on a one-character view; an empty
// needle finds a match in any non-empty text, as std::search does.
bool containsIgnoringCase(std::string_view text, std::string_view needle) {
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
               return number_text::findIgnoringCase(std::string_view(&a, 1), b) == 0;
           }) != text.end();
}

// Calls the visitor with each line (without its CR LF or LF) and its 1-based number; false
// from the visitor stops.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
    // The text after a byte order mark is split at each LF; a final LF yields no empty last line,
    // so "a\r\nb\n" visits "a" as 1 and "b" as 2, while empty lines in the middle are visited.
    int32_t number = 0;
    std::size_t pos = detail::byteOrderMark(text);
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        if (!visit(line, ++number)) return;
    }
}

// Only spaces and tabs separate tokens, and runs of them give no empty tokens.
std::vector<std::string_view> tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        std::size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > pos) out.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

bool looksLikeGrid(std::string_view token) { return token.size() >= 4 && isGrid(token); }

// One CSV record from pos: its cells, RFC 4180 quoting (a quoted cell may hold commas, quotes
// doubled and line breaks; a quote that does not open a cell is a character, as spreadsheets
// write "O"Neil"). Advances pos past the record's line end and line past the lines it spans.
std::vector<std::string> csvRecord(std::string_view text, std::size_t& pos, int32_t& line) {
    // Starts with one empty cell, so a blank line answers a single empty cell; a text that ends
    // inside a quoted cell puts the rest of the text into that cell.
    std::vector<std::string> cells(1);
    bool quoted = false;
    bool cellStart = true;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (quoted) {
            if (c == '"' && pos < text.size() && text[pos] == '"') {
                cells.back() += '"';
                ++pos;
            } else if (c == '"') {
                quoted = false;
            } else {
                // A line break inside quotes belongs to the cell but still counts, so the line of
                // the next record stays right.
                if (c == '\n') ++line;
                cells.back() += c;
            }
            continue;
        }
        // cellStart stays true through leading blanks, so ` "x,y"` opens a quoted cell, which
        // keeps its leading blank as " x,y"; in O"Neil the quote comes after O and is kept as a
        // character.
        if (c == '"' && cellStart) {
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
            cellStart = true;
            continue;
        } else if (c == '\n') {
            ++line;
            break;
        } else if (c != '\r') {
            cells.back() += c;
        }
        cellStart = cellStart && (c == ' ' || c == '\t');
        if (c == '"') cellStart = false;
    }
    return cells;
}

// The line from pos without its end, trimmed; pos is not moved.
std::string_view lineAt(std::string_view text, std::size_t pos) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    return trim(text.substr(pos, end - pos));
}

// A header line naming a key column and a grid column ("Call,Grid,Lon,Lat,Notes"); the
// cells of the rows below may then hold anything, ADIF tags included.
bool isCsvHeader(std::string_view line) {
    // A first line holding a tag such as "<CALL:5>" is never a header, so detection goes on to the
    // ADIF checks.
    if (line.find('<') != std::string_view::npos) return false;
    bool key = false, grid = false;
    std::size_t pos = 0;
    // Runs to pos == size so a trailing empty cell after a last comma is also visited.
    while (pos <= line.size()) {
        std::size_t end = line.find(',', pos);
        if (end == std::string_view::npos) end = line.size();
        std::string_view cell = trim(line.substr(pos, end - pos));
        // Only one pair of surrounding quotes is removed; doubled quotes inside are left as they
        // are.
        if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
            cell = cell.substr(1, cell.size() - 2);
        key = key || equalsIgnoringCase(cell, "Call") || equalsIgnoringCase(cell, "Name");
        grid = grid || equalsIgnoringCase(cell, "Grid") || equalsIgnoringCase(cell, "Loc1");
        pos = end + 1;
    }
    return key && grid;
}

}  // namespace

ReadResult readAdx(std::string_view text) {
    ReadResult result;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    detail::LineCounter lines(text);
    // A parse failure gives one problem at the line of the error's offset and no stations at all.
    if (!parsed) {
        result.problems.push_back(
            {lines.lineAt(static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0))),
             std::string("not well-formed XML: ") + parsed.description(),
             {}});
        return result;
    }
    // Answers the first child whose name matches in any case; a missing child gives pugixml's null
    // node, whose children are empty, so a file without ADX or RECORDS reads no record.
    const auto childNamed = [](pugi::xml_node node, std::string_view name) {
        for (pugi::xml_node child : node.children())
            if (equalsIgnoringCase(child.name(), name)) return child;
        return pugi::xml_node();
    };
    const pugi::xml_node records = childNamed(childNamed(document, "ADX"), "RECORDS");
    for (pugi::xml_node record : records.children()) {
        if (!equalsIgnoringCase(record.name(), "RECORD")) continue;
        std::string_view call, grid, gridExt, vucc, lat, lon, name, qth, comment;
        // A tag that appears twice in a record keeps its last value.
        for (pugi::xml_node field : record.children()) {
            const std::string_view tag = field.name();
            const std::string_view value = field.child_value();
            if (equalsIgnoringCase(tag, "CALL"))
                call = value;
            else if (equalsIgnoringCase(tag, "GRIDSQUARE"))
                grid = value;
            else if (equalsIgnoringCase(tag, "GRIDSQUARE_EXT"))
                gridExt = value;
            else if (equalsIgnoringCase(tag, "VUCC_GRIDS"))
                vucc = value;
            else if (equalsIgnoringCase(tag, "LAT"))
                lat = value;
            else if (equalsIgnoringCase(tag, "LON"))
                lon = value;
            else if (equalsIgnoringCase(tag, "NAME"))
                name = value;
            else if (equalsIgnoringCase(tag, "QTH"))
                qth = value;
            else if (equalsIgnoringCase(tag, "COMMENT"))
                comment = value;
        }
        detail::RecordFields fields;
        fields.call = call;
        std::string fullGrid(trim(grid));
        // The extension is only added to an 8-character grid with a 2-character extension:
        // "FN42ll17" with "ab" gives the 10 characters "FN42ll17ab".
        if (fullGrid.size() == 8 && trim(gridExt).size() == 2) fullGrid += trim(gridExt);
        // With no grid, VUCC_GRIDS "FN42,FN43" gives the grid "FN42" and the note "grids
        // FN42,FN43".
        if (fullGrid.empty() && !trim(vucc).empty()) {
            fullGrid = trim(trim(vucc).substr(0, trim(vucc).find(',')));
            appendNote(fields.notes, "grids " + std::string(trim(vucc)));
        }
        fields.grid = fullGrid;
        fields.position = detail::adifPosition(lat, lon);
        appendNote(fields.notes, name);
        appendNote(fields.notes, qth);
        // COMMENT goes to the notes only when NAME and QTH are both empty.
        if (name.empty() && qth.empty()) appendNote(fields.notes, comment);
        // A negative debug offset is clamped to 0 so the line lookup gets a valid position.
        const auto offset = std::max<std::ptrdiff_t>(record.offset_debug(), 0);
        detail::addRecord(fields, lines.lineAt(static_cast<std::size_t>(offset)), result);
    }
    return result;
}

ReadResult readCabrillo(std::string_view text, ReadProgress* progress) {
    ReadResult result;
    forEachLine(text, [&](std::string_view line, int32_t number) {
        if (detail::reportRead(progress, static_cast<std::size_t>(line.data() - text.data())))
            return false;
        line = trim(line);
        // Lines after END-OF-LOG: are never looked at.
        if (startsWithIgnoringCase(line, "END-OF-LOG:")) return false;
        if (!startsWithIgnoringCase(line, "QSO:")) return true;
        // QSO: frequency mode date time my-call [sent exchange] call [received exchange]
        const auto words = tokens(line);
        // Words 0 to 5 are "QSO:", frequency, mode, date, time and the sender's call, so the sent
        // exchange starts at 6; sent ends at the first grid there, and the worked call follows it.
        std::size_t sent = 6;
        while (sent < words.size() && !looksLikeGrid(words[sent])) ++sent;
        // No grid sent (an HF log): the exchanges sent and received are as long as each
        // other, so the call is in the middle; a transmitter number may end the line.
        const bool gridSent = sent < words.size();
        if (!gridSent && words.size() > 6) {
            const std::size_t rest = words.size() - 6;
            // rest counts the words after the sender's call. In "QSO: f m d t MY 59 001 THEM 59
            // 002" rest is 5 (odd: two equal exchanges and the call), so sent = 5 + 4/2 = 7 and
            // the call is word 8, THEM; a transmitter number after 002 makes rest 6 (even), and 5
            // + 4/2 still gives 7.
            sent = 5 + (rest % 2 == 1 ? rest - 1 : rest - 2) / 2;
        }
        detail::RecordFields fields;
        // A line too short to reach the call leaves the call empty; the record still goes to
        // addRecord with its line.
        if (sent + 1 < words.size()) fields.call = words[sent + 1];
        // The received grid is the first grid-looking word after the call.
        for (std::size_t i = sent + 2; i < words.size(); ++i) {
            if (looksLikeGrid(words[i])) {
                fields.grid = words[i];
                break;
            }
        }
        // Without a clean grid the token after the call is what the operator logged.
        if (gridSent && fields.grid.empty() && sent + 2 < words.size())
            fields.grid = words[sent + 2];
        detail::addRecord(fields, number, result);
        return true;
    });
    // After a requested stop the full size is not reported, so the bar shows where reading ended.
    if (progress == nullptr || !progress->stop) detail::reportRead(progress, text.size());
    return result;
}

ReadResult readCsv(std::string_view text, ReadProgress* progress) {
    ReadResult result;
    std::vector<std::string> columns;
    std::size_t pos = detail::byteOrderMark(text);
    int32_t line = 1;
    // The index of the first column whose trimmed name matches in any case, or -1.
    const auto column = [&](std::string_view name) -> int {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (equalsIgnoringCase(trim(columns[i]), name)) return static_cast<int>(i);
        return -1;
    };
    int key = -1, grid = -1, lon = -1, lat = -1, notesColumn = -1;
    bool nameIsKey = false;
    bool listRows = false;
    std::vector<int> notes;
    while (pos < text.size()) {
        if (detail::reportRead(progress, pos)) return result;
        // Comments and directives are lines, whatever quotes they hold.
        const std::string_view whole = lineAt(text, pos);
        // These lines are skipped before csvRecord sees them, so an odd quote in a comment cannot
        // swallow the records below; only "!!Order!!" is read as a header.
        if (whole.starts_with('#') ||
            (whole.starts_with("!!") && !startsWithIgnoringCase(whole, "!!Order!!"))) {
            const std::size_t end = text.find('\n', pos);
            pos = end == std::string_view::npos ? text.size() : end + 1;
            ++line;
            continue;
        }
        // The record's first line; a quoted line break makes the record span more than one.
        const int32_t start = line;
        std::vector<std::string> cells = csvRecord(text, pos, line);
        const std::string_view first = trim(cells[0]);
        // A blank line is skipped after csvRecord has already moved past it.
        if (cells.size() == 1 && first.empty()) continue;
        const bool order = equalsIgnoringCase(first, "!!Order!!");
        // The first record read is the header, and any later "!!Order!!" record replaces it; the
        // directive's own cell is not a column, so the indices match the data rows.
        if (columns.empty() || order) {
            columns.assign(cells.begin() + (order ? 1 : 0), cells.end());
            key = column("Call");
            // Name is the key only when there is no Call column: "Name,Grid,Lon,Lat" gives key 0
            // and a locations list.
            nameIsKey = key < 0;
            if (nameIsKey) key = column("Name");
            grid = column("Grid") >= 0 ? column("Grid") : column("Loc1");
            lon = column("Lon");
            lat = column("Lat");
            notesColumn = column("Notes");
            // A stored list (this program's export) is rows; a call history is a log.
            listRows = !order && lon >= 0 && lat >= 0;
            notes.clear();
            // Notes are gathered in this order, skipping Name when it is the key.
            for (const char* name : {"Name", "UserText", "Notes"})
                if (column(name) >= 0 && !(nameIsKey && column(name) == key))
                    notes.push_back(column(name));
            // Without a key column the reading ends here with one problem at the header's line.
            if (key < 0) {
                result.problems.push_back({start, "no Call or Name column in the header", {}});
                return result;
            }
            result.locationList = nameIsKey;
            continue;
        }
        // A missing column (-1) or a row shorter than the header gives an empty cell.
        const auto cell = [&](int index) -> std::string_view {
            return index >= 0 && static_cast<std::size_t>(index) < cells.size()
                       ? std::string_view(cells[static_cast<std::size_t>(index)])
                       : std::string_view();
        };
        if (listRows) {
            // A missing Notes column gives an empty fifth text.
            detail::addListRow(
                {std::string(cell(key)), std::string(cell(grid)), std::string(cell(lon)),
                 std::string(cell(lat)), std::string(cell(notesColumn))},
                start, result);
            continue;
        }
        detail::RecordFields fields;
        fields.call = cell(key);
        fields.keyIsName = nameIsKey;
        fields.grid = cell(grid);
        fields.position = detail::decimalPosition(cell(lat), cell(lon));
        for (int index : notes) appendNote(fields.notes, cell(index));
        detail::addRecord(fields, start, result);
    }
    detail::reportRead(progress, text.size());
    return result;
}

Format detectFormat(std::string_view content, std::string_view fileName) {
    std::string_view head = content.substr(detail::byteOrderMark(content), 64 * 1024);
    std::string_view firstLine;
    // The first non-blank trimmed line within the first 64 KB decides the leading markers.
    forEachLine(head, [&](std::string_view line, int32_t) {
        line = trim(line);
        if (line.empty()) return true;
        firstLine = line;
        return false;
    });
    if (startsWithIgnoringCase(firstLine, "<?xml") || startsWithIgnoringCase(firstLine, "<ADX"))
        return Format::Adx;
    if (startsWithIgnoringCase(firstLine, "START-OF-LOG:")) return Format::Cabrillo;
    if (startsWithIgnoringCase(firstLine, "!!Order!!") || isCsvHeader(firstLine))
        return Format::Csv;
    // ADIF tags are looked for anywhere in the first 64 KB; "\nQSO:" needs a line break before it,
    // so it only matches a QSO line after the first line.
    if (containsIgnoringCase(head, "<EOR>") || containsIgnoringCase(head, "<EOH>") ||
        containsIgnoringCase(head, "<CALL:"))
        return Format::Adif;
    if (containsIgnoringCase(head, "\nQSO:")) return Format::Cabrillo;
    // The extension is lowercased, so ".ADI" and ".adi" choose the same reader.
    const std::string extension =
        number_text::Lowercase(std::filesystem::path(fileName).extension().string());
    if (extension == ".adi" || extension == ".adif") return Format::Adif;
    if (extension == ".adx") return Format::Adx;
    if (extension == ".log" || extension == ".cbr") return Format::Cabrillo;
    if (extension == ".csv" || extension == ".txt") return Format::Csv;
    return Format::Unknown;
}

namespace {

ReadResult byFormat(std::string_view content, std::string_view fileName, ReadProgress* progress) {
    switch (detectFormat(content, fileName)) {
        case Format::Adif:
            return readAdif(content, progress);
        case Format::Adx: {
            // The ADX reader takes no progress, so the whole size is reported once it is done.
            ReadResult result = readAdx(content);
            detail::reportRead(progress, content.size());
            return result;
        }
        case Format::Cabrillo:
            return readCabrillo(content, progress);
        case Format::Csv:
            return readCsv(content, progress);
        case Format::Unknown:
            break;
    }
    ReadResult unknown;
    unknown.problems.push_back({0, "not a log or station list (ADIF, ADX, Cabrillo or CSV)", {}});
    return unknown;
}

ReadResult fileProblem(std::string reason) {
    ReadResult failed;
    failed.problems.push_back({0, std::move(reason), {}});
    return failed;
}

}  // namespace

ReadResult read(std::string_view content, std::string_view fileName, ReadProgress* progress) {
    // Content that holds only a byte order mark, what trim removes and line breaks is an empty
    // file.
    if (trim(content.substr(detail::byteOrderMark(content))).find_first_not_of("\r\n") ==
        std::string_view::npos)
        return fileProblem("empty file");
    // Only the first 64 KB are searched for NUL bytes.
    if (content.substr(0, 64 * 1024).find('\0') != std::string_view::npos)
        return fileProblem("not a text file (it holds NUL bytes)");
    ReadResult result = byFormat(content, fileName, progress);
    // A file whose records were all refused already has problems and gets no extra one.
    if (result.stations.empty() && result.problems.empty())
        result.problems.push_back({0, "no records found", {}});
    return result;
}

namespace {

// A file's bytes mapped into memory, read-only; empty when mapping fails (the caller then
// reads). A 30 MB log is read where the page cache holds it, with no copy.
class MappedFile {
  public:
    explicit MappedFile(const std::filesystem::path& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info {};
        // Only a regular file with at least one byte is mapped; an empty or special file falls
        // back to readWhole.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            // Mapping a log's pages at once spares a fault per few pages; a huge file is
            // mapped as it is read, so one that fails its first block costs no more.
            constexpr off_t kPopulateUpTo = 64 << 20;
            // Files up to 64 MiB are prefaulted with MAP_POPULATE; larger ones are paged in as the
            // reader reaches them.
            const int populate = info.st_size <= kPopulateUpTo ? MAP_POPULATE : 0;
            void* data = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ,
                                MAP_PRIVATE | populate, fd, 0);
            if (data != MAP_FAILED) {
                data_ = static_cast<const char*>(data);
                size_ = static_cast<std::size_t>(info.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
    }
    // Copies are deleted so one mapping is never unmapped twice.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool mapped() const { return data_ != nullptr; }
    // The view is valid only while this object lives.
    std::string_view text() const { return {data_, size_}; }

  private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// The whole file by reading; nothing when it cannot be read.
std::optional<std::string> readWhole(const std::filesystem::path& file) {
    // Binary mode keeps CR LF as it is, so readers see the same bytes as with a mapping.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    // A failure while streaming answers nothing rather than a partial text.
    if (in.bad()) return std::nullopt;
    return std::move(content).str();
}

}  // namespace

ReadResult readFile(const std::filesystem::path& file, ListKind kind, ReadProgress* progress) {
    std::error_code error;
    // The error_code overload does not throw; when the check fails it answers false and opening
    // the file decides.
    if (std::filesystem::is_directory(file, error)) return fileProblem("is a folder, not a file");
    const MappedFile mapped(file);
    std::optional<std::string> copy;
    if (!mapped.mapped()) {
        copy = readWhole(file);
        if (!copy) return fileProblem("cannot be read");
    }
    // text views either the mapping or the copy, both of which live until this function returns.
    const std::string_view text = mapped.mapped() ? mapped.text() : std::string_view(*copy);
    ReadResult result = read(text, file.filename().string(), progress);
    // A locations list read for stations is refused whole: every station read from it is dropped
    // for the one problem.
    if (kind == ListKind::Stations && result.locationList)
        return fileProblem("a list of locations (Name,Grid,Lon,Lat), not of stations");
    return result;
}

}  // namespace exchange
