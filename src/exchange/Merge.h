// How imported stations join a stored list. Pure functions over rows: the caller loads the
// list, merges, and saves once.
//
// Calls (or location names) match ignoring letter case. When the files name a call more than
// once, the last record wins, in the place of the call's first record. A call the list
// already holds gets what the user chose: its first row's grid and position updated (its
// notes only filled when empty), the stored row kept as it is, or a second row added (unless
// a row with that call already has the same grid).
#pragma once

#include <cstddef>
#include <vector>

#include "exchange/Station.h"
#include "exchange/Writers.h"

namespace exchange {

enum class Existing { Update, Keep, Add };

struct MergeCounts {
    std::size_t added = 0;
    std::size_t updated = 0;
    std::size_t kept = 0;  // matched a stored call and left it as it was
    bool operator==(const MergeCounts&) const = default;
};

// What an import would do, before anything changes.
struct Preview {
    std::size_t usable = 0;         // records with a call and a grid
    std::size_t newCalls = 0;       // distinct calls the list does not hold
    std::size_t differentGrid = 0;  // distinct stored calls the files give another grid
    std::size_t sameCall = 0;       // distinct stored calls the files name
};

// The imported stations with each call once (last record wins, first place kept).
std::vector<Station> lastRecordWins(const std::vector<Station>& imported);

Preview preview(const std::vector<Row>& stored, const std::vector<Station>& imported);

// Merges imported into rows (in place); rows of kind Locations have four cells and take no
// notes. Answers what happened to each distinct imported call.
MergeCounts merge(std::vector<Row>& rows, const std::vector<Station>& imported, Existing existing,
                  ListKind kind);

}  // namespace exchange
