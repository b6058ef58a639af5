#include "exchange/Writers.h"

#include "exchange/Grid.h"

namespace exchange {

namespace {

const std::string& cellOf(const Row& row, std::size_t column) {
    static const std::string kEmpty;
    return column < row.size() ? row[column] : kEmpty;
}

void field(std::string& out, std::string_view name, std::string_view value) {
    if (value.empty()) return;
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(value.size());
    out += '>';
    out += value;
    out += ' ';
}

void csvCell(std::string& out, std::string_view cell) {
    const bool quote = cell.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
    if (!quote) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string writeAdif(const std::vector<Row>& rows) {
    std::string out = "Stored stations\n<ADIF_VER:5>3.1.4 <PROGRAMID:7>loxalon <EOH>\n";
    out.reserve(out.size() + rows.size() * 160);
    for (const Row& row : rows) {
        const std::string& grid = cellOf(row, 1);
        field(out, "CALL", cellOf(row, 0));
        field(out, "GRIDSQUARE", grid);
        const auto lon = parseDecimal(cellOf(row, 2));
        const auto lat = parseDecimal(cellOf(row, 3));
        std::string centreLon, centreLat;
        if (isGrid(grid)) gridCentreTexts(grid, centreLon, centreLat);
        // Other programs read a position that only repeats the grid as a measured one.
        if (lon && lat && *lat >= -90 && *lat <= 90 && *lon >= -180 && *lon <= 180 &&
            (cellOf(row, 2) != centreLon || cellOf(row, 3) != centreLat)) {
            field(out, "LAT", adifCoordinate(*lat, 'N'));
            field(out, "LON", adifCoordinate(*lon, 'E'));
        }
        field(out, "APP_LOXALON_LAT", cellOf(row, 3));
        field(out, "APP_LOXALON_LON", cellOf(row, 2));
        field(out, "COMMENT", cellOf(row, 4));
        out += "<EOR>\n";
    }
    return out;
}

std::string writeCsv(const std::vector<Row>& rows, ListKind kind) {
    const bool stations = kind == ListKind::Stations;
    std::string out = stations ? "Call,Grid,Lon,Lat,Notes\r\n" : "Name,Grid,Lon,Lat\r\n";
    const std::size_t columns = stations ? 5 : 4;
    for (const Row& row : rows) {
        for (std::size_t column = 0; column < columns; ++column) {
            if (column > 0) out += ',';
            csvCell(out, cellOf(row, column));
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace exchange
