#include "exchange/Merge.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "geo/NumberText.h"

namespace exchange {

namespace {

using CallIndex = std::unordered_map<std::string_view, std::size_t, NumberText::CaseInsensitiveHash,
                                     NumberText::CaseInsensitiveEqual>;

// The first row of each call.
CallIndex indexRows(const std::vector<Row>& rows) {
    CallIndex index;
    index.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty()) index.emplace(rows[i][0], i);
    return index;
}

Row rowOf(const Station& station, ListKind kind) {
    if (kind == ListKind::Locations) return {station.call, station.grid, station.lon, station.lat};
    return {station.call, station.grid, station.lon, station.lat, station.notes};
}

std::string& cell(Row& row, std::size_t column) {
    if (row.size() <= column) row.resize(column + 1);
    return row[column];
}

}  // namespace

std::vector<Station> lastRecordWins(const std::vector<Station>& imported) {
    std::vector<Station> distinct;
    distinct.reserve(imported.size());
    std::unordered_map<std::string, std::size_t> place;
    place.reserve(imported.size());
    for (const Station& station : imported) {
        const auto [it, inserted] =
            place.emplace(NumberText::Uppercase(station.call), distinct.size());
        if (inserted)
            distinct.push_back(station);
        else
            distinct[it->second] = station;
    }
    return distinct;
}

Preview preview(const std::vector<Row>& stored, const std::vector<Station>& imported) {
    Preview result;
    result.usable = imported.size();
    const CallIndex index = indexRows(stored);
    for (const Station& station : lastRecordWins(imported)) {
        const auto found = index.find(station.call);
        if (found == index.end()) {
            ++result.newCalls;
            continue;
        }
        ++result.sameCall;
        const Row& row = stored[found->second];
        if (row.size() < 2 || !NumberText::equalsIgnoringCase(row[1], station.grid))
            ++result.differentGrid;
    }
    return result;
}

MergeCounts merge(std::vector<Row>& rows, const std::vector<Station>& imported, Existing existing,
                  ListKind kind) {
    MergeCounts counts;
    const std::vector<Station> distinct = lastRecordWins(imported);
    // Every row with the call, for the second-row rule; built before rows grow.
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
                if (cell(first, 1) == station.grid && cell(first, 2) == station.lon &&
                    cell(first, 3) == station.lat && !takeNotes) {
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
