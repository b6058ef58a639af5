// Building blocks of the GPS and rotator windows: labelled rows whose controls carry an
// accessible name and are reached with the tab key, read-only texts included (a screen
// reader user tabs to them to hear the value).
#pragma once

#include <QString>

class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {

// A row "caption" with a read-only text named objectName.
QLineEdit* readOnlyRow(QFormLayout* form, const char* objectName, const QString& caption);
// A row "caption" with an editable text.
QLineEdit* editRow(QFormLayout* form, const char* objectName, const QString& caption);
// A status line: wraps, reached and read by keyboard; its text is its accessible name and
// description says what it is about.
QLabel* statusLabel(QWidget* parent, const char* objectName, const QString& description);
// Escape and Ctrl+W close window, as they close the list windows.
void closeWithKeys(QWidget* window);
// Gives widget its object name and accessible name.
void name(QWidget* widget, const char* objectName, const QString& accessibleName);

}  // namespace ui
