// What the readers of logs and station lists hand on: one usable station per record, in the
// form the stored lists keep their rows, and one problem per record that could not be used.
//
// A station's texts are ready to store: the call upper case as written (rover and portable
// suffixes kept), the grid as 4 or 6 characters in the program's letter case ("FN42",
// "FN42ll"), longitude and latitude as the program's six-decimal texts ("-71.041670",
// ".958330"), and free notes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exchange {

struct Station {
    std::string call;
    std::string grid;
    std::string lon;
    std::string lat;
    std::string notes;
    // A row of a stored list as this program exports it, its cells as they were stored: it is
    // kept as a row of its own, never merged with another record of the same call.
    bool listRow = false;
    bool operator==(const Station&) const = default;
};

// A record that gave no station: the 1-based line where it starts (0: the whole file), why,
// as a short text the user reads ("no call", "no grid", "bad grid IN2dp", "two calls in one
// record", ...), and the record's call when it has one. Control characters in reason and
// call are shown escaped ("\x1b").
struct Problem {
    int32_t line = 0;
    std::string reason;
    std::string call;
    bool operator==(const Problem&) const = default;
};

struct ReadResult {
    std::vector<Station> stations;
    std::vector<Problem> problems;
    bool locationList = false;  // a stored-locations list (keyed by Name), not stations
};

enum class ListKind { Stations, Locations };

// One row of a stored list, its cells in column order: stations have five (call, grid,
// longitude, latitude, notes), locations four (name, grid, longitude, latitude).
using Row = std::vector<std::string>;

}  // namespace exchange
