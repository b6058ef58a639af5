// How imported stations join a stored list. Pure functions over rows: the caller loads the
// list, merges, and saves once.
//
// Calls (or location names) match ignoring letter case. When the logs name a call more than
// once, the last record wins, in the place of the call's first record; rows of this
// program's own lists are rows and each is kept. A call the list already holds gets what the
// user chose: its first row's grid and position updated (its notes only filled when empty),
// the stored row kept as it is, or a second row added (unless a row with that call already
// has the same grid). An update never makes a row less exact: a station that brings only its
// grid's centre leaves a stored row whose position lies in that grid as it is.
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
    std::size_t kept = 0;      // matched a stored call and left it as it was
    std::size_t repeated = 0;  // log records merged into a later record of the same call
    bool operator==(const MergeCounts&) const = default;
};

// What merge would answer, before anything changes.
MergeCounts preview(const std::vector<Row>& stored, const std::vector<Station>& imported,
                    Existing existing, ListKind kind);

// Merges imported into rows (in place); rows of kind Locations have four cells and take no
// notes. Answers what happened to each distinct imported call.
MergeCounts merge(std::vector<Row>& rows, const std::vector<Station>& imported, Existing existing,
                  ListKind kind);

}  // namespace exchange
