#include "ui/Text.h"

#include <QLineEdit>

#include "geo/NumberText.h"

namespace ui {

// Stored lists are nearly all ASCII; narrowing those directly saves storing 100,000 rows a
// detour through a QByteArray per cell.
std::string toStd(const QString& text) {
    std::string narrow(static_cast<size_t>(text.size()), '\0');
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (units[i] >= 0x80) return text.toStdString();
        narrow[static_cast<size_t>(i)] = static_cast<char>(units[i]);
    }
    return narrow;
}

QString toQt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

double valueOf(const QLineEdit* field) { return number_text::Val(toStd(field->text())); }

void upperCase(QLineEdit* field) {
    const QString upper = toQt(number_text::Uppercase(toStd(field->text())));
    if (upper != field->text()) field->setText(upper);
}

void upperCaseCall(QLineEdit* field) {
    upperCase(field);
    field->setCursorPosition(field->text().size());
}

}  // namespace ui
