#include "exchange/Merge.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "exchange/Grid.h"
#include "geo/NumberText.h"

namespace exchange {

namespace {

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

std::vector<Station> lastRecordWins(const std::vector<Station>& imported) {
    std::vector<Station> distinct;
    distinct.reserve(imported.size());
    std::unordered_map<std::string, std::size_t> place;
    place.reserve(imported.size());
    for (const Station& station : imported) {
        if (station.listRow) {
            distinct.push_back(station);
            continue;
        }
        const auto [it, inserted] =
            place.emplace(NumberText::Uppercase(station.call), distinct.size());
        if (inserted)
            distinct.push_back(station);
        else
            distinct[it->second] = station;
    }
    return distinct;
}

MergeCounts preview(const std::vector<Row>& stored, const std::vector<Station>& imported,
                    Existing existing, ListKind kind) {
    std::vector<Row> rows = stored;
    return merge(rows, imported, existing, kind);
}

MergeCounts merge(std::vector<Row>& rows, const std::vector<Station>& imported, Existing existing,
                  ListKind kind) {
    MergeCounts counts;
    const std::vector<Station> distinct = lastRecordWins(imported);
    counts.repeated = imported.size() - distinct.size();
    // Every row with the call, for the second-row rule; built before rows grow, so the rows
    // an import adds are never merged with each other.
    std::unordered_map<std::string, std::vector<std::size_t>> byCall;
    byCall.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty()) byCall[NumberText::Uppercase(rows[i][0])].push_back(i);
    rows.reserve(rows.size() + distinct.size());
    for (const Station& station : distinct) {
        const auto found = byCall.find(NumberText::Uppercase(station.call));
        if (found == byCall.end()) {
            rows.push_back(rowOf(station, kind));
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
                    same = same || NumberText::equalsIgnoringCase(cell(rows[i], 1), station.grid);
                if (same) {
                    ++counts.kept;
                } else {
                    rows.push_back(rowOf(station, kind));
                    ++counts.added;
                }
                break;
            }
        }
    }
    return counts;
}

}  // namespace exchange
