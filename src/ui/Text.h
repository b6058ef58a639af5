// Text between the windows and the Qt-free modules, which take UTF-8 std::string while Qt
// holds UTF-16, and the letter-case rules of the entry fields. Every window converts through
// these, so a text reads back the same whichever window wrote it.
#pragma once

#include <QString>

#include <string>

class QLineEdit;

namespace ui {

std::string toStd(const QString& text);
QString toQt(const std::string& text);

// The number at the start of field's text (number_text::Val): 0 when there is none.
double valueOf(const QLineEdit* field);

// Rewrites field's text with its ASCII letters upper case (number_text::Uppercase). An unchanged
// text is not written again, which ends the chain of change events after one rewrite.
void upperCase(QLineEdit* field);

// A call field: upper case, and the caret at the end wherever the user typed or pasted.
void upperCaseCall(QLineEdit* field);

}  // namespace ui
