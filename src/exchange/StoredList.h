// The stored lists as rows, read from and written to a preferences tree in exactly the
// layout the list windows keep ("StoredStations.-2147483648" and
// "StoredLocations.-2147483648": a "default" text and "elements", one array of cell strings
// per row), so a list changed here opens in the windows as if typed there.
#pragma once

#include <vector>

#include "exchange/Station.h"
#include "exchange/Writers.h"

class plistDict;

namespace exchange {

// The rows stored under the list's key of root (none when the key is missing; the key is
// then created empty, as a window opening it would).
std::vector<Row> loadRows(plistDict& root, ListKind kind);

// The same rows, for readers that must change nothing: a missing list or row stays missing
// (no rows, empty cells) and no error is recorded.
std::vector<Row> readRows(const plistDict& root, ListKind kind);

// Replaces the list under its key of root by rows, keeping the stored selection text.
void storeRows(plistDict& root, ListKind kind, const std::vector<Row>& rows);

}  // namespace exchange
