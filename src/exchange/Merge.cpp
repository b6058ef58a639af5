#include "exchange/Merge.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "exchange/Grid.h"
#include "geo/NumberText.h"

namespace exchange {

namespace {

// Calls matched ignoring letter case, without a copy of each call.
template <typename Value>
using ByCall = std::unordered_map<std::string_view, Value, number_text::CaseInsensitiveHash,
                                  number_text::CaseInsensitiveEqual>;

// The places in imported of the stations that are kept: each call of the logs once (the
// last record, in the place of the first), every list row.
std::vector<std::size_t> winners(const std::vector<Station>& imported) {
    std::vector<std::size_t> kept;
    kept.reserve(imported.size());
    ByCall<std::size_t> place;
    place.reserve(imported.size());
    for (std::size_t i = 0; i < imported.size(); ++i) {
        if (imported[i].listRow) {
            kept.push_back(i);
            continue;
        }
        const auto [it, inserted] = place.emplace(imported[i].call, kept.size());
        if (inserted)
            kept.push_back(i);
        else
            kept[it->second] = i;
    }
    return kept;
}

Row rowOf(const Station& station, ListKind kind) {
    if (kind == ListKind::Locations) return {station.call, station.grid, station.lon, station.lat};
    return {station.call, station.grid, station.lon, station.lat, station.notes};
}

std::string& cell(Row& row, std::size_t column) {
    if (row.size() <= column) row.resize(column + 1);
    return row[column];
}

// Whether taking station into row would trade a position for a coarser one: station brings
// no more than its grid's centre and row's position lies in that grid.
bool wouldCoarsen(const Station& station, Row& row) {
    if (!isGrid(station.grid)) return false;
    std::string lon, lat;
    gridCentreTexts(station.grid, lon, lat);
    if (lon != station.lon || lat != station.lat) return false;
    const auto storedLon = parseDecimal(cell(row, 2));
    const auto storedLat = parseDecimal(cell(row, 3));
    return storedLon && storedLat && gridContains(station.grid, {*storedLat, *storedLon});
}

}  // namespace

namespace {

// merge; with append false the rows an import would add are only counted (no rule ever
// looks at them), which spares a preview a copy of every new station.
MergeCounts mergeInto(std::vector<Row>& rows, const std::vector<Station>& imported,
                      Existing existing, ListKind kind, bool append) {
    MergeCounts counts;
    const std::vector<std::size_t> distinct = winners(imported);
    counts.repeated = imported.size() - distinct.size();
    // Every row with the call, for the second-row rule; built before rows grow, so the rows
    // an import adds are never merged with each other. The keys are copies: a row's cells
    // move when it grows.
    std::vector<std::string> calls;
    calls.reserve(rows.size());
    for (const Row& row : rows) calls.push_back(row.empty() ? std::string() : row[0]);
    ByCall<std::vector<std::size_t>> byCall;
    byCall.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty()) byCall[calls[i]].push_back(i);
    if (append) rows.reserve(rows.size() + distinct.size());
    for (const std::size_t index : distinct) {
        const Station& station = imported[index];
        const auto found = byCall.find(std::string_view(station.call));
        if (found == byCall.end()) {
            if (append) rows.push_back(rowOf(station, kind));
            ++counts.added;
            continue;
        }
        Row& first = rows[found->second.front()];
        switch (existing) {
            case Existing::Keep:
                ++counts.kept;
                break;
            case Existing::Update: {
                const bool takeNotes =
                    kind == ListKind::Stations && cell(first, 4).empty() && !station.notes.empty();
                if ((cell(first, 1) == station.grid && cell(first, 2) == station.lon &&
                     cell(first, 3) == station.lat && !takeNotes) ||
                    wouldCoarsen(station, first)) {
                    ++counts.kept;
                    break;
                }
                cell(first, 1) = station.grid;
                cell(first, 2) = station.lon;
                cell(first, 3) = station.lat;
                if (takeNotes) cell(first, 4) = station.notes;
                ++counts.updated;
                break;
            }
            case Existing::Add: {
                bool same = false;
                for (std::size_t i : found->second)
                    same = same || number_text::equalsIgnoringCase(cell(rows[i], 1), station.grid);
                if (same) {
                    ++counts.kept;
                } else {
                    if (append) rows.push_back(rowOf(station, kind));
                    ++counts.added;
                }
                break;
            }
        }
    }
    return counts;
}

}  // namespace

MergeCounts preview(const std::vector<Row>& stored, const std::vector<Station>& imported,
                    Existing existing, ListKind kind) {
    std::vector<Row> rows = stored;  // updates change rows that later records compare with
    return mergeInto(rows, imported, existing, kind, false);
}

MergeCounts merge(std::vector<Row>& rows, const std::vector<Station>& imported, Existing existing,
                  ListKind kind) {
    return mergeInto(rows, imported, existing, kind, true);
}

}  // namespace exchange
