#include <cstdint>
#include <string>

#include "exchange/AdifScan.h"
#include "exchange/Readers.h"
#include "exchange/Record.h"
#include "geo/NumberText.h"

namespace exchange {

namespace {

using detail::appendNote;
using number_text::equalsIgnoringCase;

struct Fields {
    std::string_view call, grid, gridExt, vucc, lat, lon, appLat, appLon, name, qth, comment;
    std::string problem;  // the first thing that makes the record unusable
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

void finish(const Fields& fields, const AdifRecord& adif, ReadResult& result) {
    const int32_t line = adif.line;
    if (!fields.problem.empty()) {
        result.problems.push_back({line, fields.problem, shownText(detail::trim(fields.call))});
        return;
    }
    if (adif.ownExport) {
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

ReadResult readUtf8Adif(std::string_view text, ReadProgress* progress) {
    ReadResult result;
    // Loggers' records run to a few hundred bytes; growing a vector of 100,000 stations one
    // doubling at a time moves each of them about twice.
    constexpr std::size_t kTypicalRecordBytes = 256;
    result.stations.reserve(text.size() / kTypicalRecordBytes);
    scanAdif(
        text,
        [&](const AdifRecord& adif) {
            Fields fields;
            fields.problem = adif.problem;
            for (const auto& [name, content] : adif.fields) {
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
            finish(fields, adif, result);
        },
        progress);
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
