// Fixture of the list-window tests: a preferences file seeded with stored lists, the calculator
// opened on it, and the lists read back from the file on disk.
#pragma once

#include <QLineEdit>
#include <QStringList>

#include <vector>

#include "UiTest.h"
#include "plist/plist.h"
#include "ui/ControlAdapters.h"
#include "ui/ListBox.h"
#include "ui/main/Main.h"

namespace ui_test {

using Rows = std::vector<QStringList>;

class ListWindowTest : public UiTest {
  protected:
    static constexpr const char* kStations = "StoredStations";
    static constexpr const char* kLocations = "StoredLocations";

    // Writes a preferences file holding the given lists, then opens the calculator on it.
    void start(const Rows& stations, const Rows& locations = {}) {
        plist file;
        storeRows(*file.root, kStations, 5, stations);
        storeRows(*file.root, kLocations, 4, locations);
        file.savePath = preferencesPath().toStdString();
        file.Save();
        startWithoutFile();
    }
    // Opens the calculator with no preferences file on disk.
    void startWithoutFile() {
        main = Main::open();
        ASSERT_NE(main, nullptr);
    }

    // The rows of a list as the preferences file on disk holds them now.
    Rows storedRows(const char* listName) const {
        const int columns = listName == std::string(kStations) ? 5 : 4;
        plist file(preferencesPath().toStdString());
        ui::ListBox list(columns);
        list.setObjectName(listName);
        {
            ui::ListBoxAdapter box(list);
            file.root->GetListbox(box, false);
        }
        return rowsOf(list);
    }

    static Rows rowsOf(const ui::ListBox& list) {
        Rows rows;
        for (int row = 0; row < list.rows().size(); ++row) {
            QStringList cells;
            for (int column = 0; column < list.rows().columns(); ++column) {
                cells << list.rows().cell(row, column);
            }
            rows.push_back(cells);
        }
        return rows;
    }

    // A mouse click on a cell of the list, as the user makes it.
    static void clickRow(ui::ListBox* list, int row) {
        const QRect cell = list->visualRect(list->rows().index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }

    Main* main = nullptr;

  private:
    static void storeRows(plistDict& root, const char* name, int columns, const Rows& rows) {
        ui::ListBox list(columns);
        list.setObjectName(name);
        for (const QStringList& row : rows) list.rows().appendRow(row);
        root.SetListbox(ui::ListBoxAdapter(list));
    }
};

}  // namespace ui_test
