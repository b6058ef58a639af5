// The stored lists as the windows hold them right now: an open list window's rows are the
// live list (its changes reach the preferences tree only when it closes), otherwise the
// open preferences tree's. Import and export read and write the lists only through here.
#pragma once

#include <vector>

#include "exchange/Station.h"
#include "exchange/Writers.h"

namespace ui::exchange_ui {

// The list's rows; empty when no preferences file is open.
std::vector<::exchange::Row> currentRows(::exchange::ListKind kind);

// Makes rows the list: an open window shows them (rows only change and are appended, so the
// first ones keep their places and the selection), the open tree takes them, and the
// preferences file is saved once. False when the save failed (the file on disk is then as
// it was).
bool replaceRows(::exchange::ListKind kind, const std::vector<::exchange::Row>& rows);

}  // namespace ui::exchange_ui
