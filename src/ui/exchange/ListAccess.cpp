#include "ui/exchange/ListAccess.h"

#include "exchange/StoredList.h"
#include "plist/preferences/plist_code.h"
#include "ui/ListBox.h"
#include "ui/ListWindow.h"
#include "ui/Text.h"
#include "ui/locations/EditWindow.h"
#include "ui/stations/StationsList.h"

namespace ui::exchange_ui {

namespace {

using ::exchange::ListKind;
using ::exchange::Row;

ListBox* openList(ListKind kind) {
    if (kind == ListKind::Stations) {
        StationsList* window = StationsList::instance();
        return window != nullptr ? window->StoredStations : nullptr;
    }
    EditWindow* window = EditWindow::instance();
    return window != nullptr ? window->StoredLocations : nullptr;
}

}  // namespace

std::vector<Row> currentRows(ListKind kind) {
    if (ListBox* list = openList(kind)) {
        const ListBoxModel& model = list->rows();
        std::vector<Row> rows(static_cast<std::size_t>(model.size()));
        for (int row = 0; row < model.size(); ++row) {
            Row& cells = rows[static_cast<std::size_t>(row)];
            for (int column = 0; column < model.columns(); ++column)
                cells.push_back(ui::toStd(model.cell(row, column)));
        }
        return rows;
    }
    if (!plist_code::plistFile) return {};
    return ::exchange::readRows(*plist_code::plistFile->root, kind);
}

bool replaceRows(ListKind kind, const std::vector<Row>& rows) {
    if (!plist_code::plistFile) return false;
    if (ListBox* list = openList(kind)) {
        ListBoxModel& model = list->rows();
        const int shown = model.size();
        for (int row = 0; row < shown && static_cast<std::size_t>(row) < rows.size(); ++row) {
            const Row& cells = rows[static_cast<std::size_t>(row)];
            for (int column = 0; column < model.columns(); ++column) {
                const QString text = static_cast<std::size_t>(column) < cells.size()
                                         ? ui::toQt(cells[static_cast<std::size_t>(column)])
                                         : QString();
                if (model.cell(row, column) != text) model.setCell(row, column, text);
            }
        }
        model.beginBatch();
        for (std::size_t row = static_cast<std::size_t>(shown); row < rows.size(); ++row) {
            QStringList cells;
            for (const std::string& cell : rows[row]) cells << ui::toQt(cell);
            model.appendRow(cells);
        }
        model.endBatch();
    }
    ::exchange::storeRows(*plist_code::plistFile->root, kind, rows);
    ListWindow::storeListsBehind();
    plist_code::plistFile->error = false;
    plist_code::plistFile->Save();
    return !plist_code::plistFile->error;
}

}  // namespace ui::exchange_ui
