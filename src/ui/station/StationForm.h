// Building blocks of the GPS, rotator, WSJT-X and Spots windows: labelled rows whose controls
// carry an accessible name and are reached with the tab key, read-only texts included (a
// screen reader user tabs to them to hear the value), and tables of many rows.
#pragma once

#include <QString>

#include <initializer_list>

class QFormLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

namespace ui {

// A row "caption" with a read-only text named objectName.
QLineEdit* readOnlyRow(QFormLayout* form, const char* objectName, const QString& caption);
// A row "caption" with an editable text.
QLineEdit* editRow(QFormLayout* form, const char* objectName, const QString& caption);
// A status line: wraps, reached and read by keyboard; its text is its accessible name and
// description says what it is about.
QLabel* statusLabel(QWidget* parent, const char* objectName, const QString& description);
// Sets up table for thousands of rows that are never measured, which a burst of them would
// make slow: fixed row heights, and each column as wide as its heading or as its entry of
// widest (one per column, the text its cells usually hold at most), measured once; the last
// column takes the rest. A longer text is cut short; the user can widen its column. Gives the
// width, in pixels, in which table shows every column so, its frame and scroll bar included.
int sizeColumnsOnce(QTableView* table, std::initializer_list<const char*> widest);
// Escape and Ctrl+W close window, as they close the list windows.
void closeWithKeys(QWidget* window);
// Gives widget its object name and accessible name.
void name(QWidget* widget, const char* objectName, const QString& accessibleName);

}  // namespace ui
