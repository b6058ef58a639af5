#include "ui/GridText.h"

#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "ui/ControlAdapters.h"

#include <QLineEdit>

#include <algorithm>
#include <string>

namespace ui {

namespace {

// Cuts dms at the fixed character positions (0-based) of its four parts.
void setDms(const std::array<QLineEdit*, 4>& fields, const std::string& dms,
            const std::array<std::size_t, 4>& starts, const std::array<std::size_t, 4>& lengths) {
    for (std::size_t part = 0; part < 4; ++part) {
        fields[part]->setText(
            starts[part] < dms.size() ? toQt(dms.substr(starts[part], lengths[part])) : QString());
    }
}

}  // namespace

void normaliseGrid(QLineEdit* grid) {
    const QString typed = grid->text();
    // Counted in characters as every grid check counts them, so a character outside the
    // basic plane is never cut in half.
    const std::u32string characters = Convertions::gridCharacters(toStd(typed));
    const auto part = [&characters](std::size_t from, std::size_t count) {
        return toStd(
            QString::fromUcs4(characters.data() + from,
                              static_cast<qsizetype>(std::min(count, characters.size() - from))));
    };
    const QString canonical =
        characters.size() < 5
            ? toQt(number_text::Uppercase(toStd(typed)))
            : toQt(number_text::Uppercase(part(0, 4)) + number_text::Lowercase(part(4, 2)));
    if (canonical != typed) grid->setText(canonical);
    grid->setCursorPosition(grid->text().size());
}

void setLatitudeDms(const std::array<QLineEdit*, 4>& fields, double value) {
    setDms(fields, Convertions::DDtoDMS(value, "lat"), {0, 3, 6, 11}, {2, 2, 4, 1});
}

void setLongitudeDms(const std::array<QLineEdit*, 4>& fields, double value) {
    setDms(fields, Convertions::DDtoDMS(value, "lon"), {0, 4, 7, 12}, {3, 2, 4, 1});
}

}  // namespace ui
