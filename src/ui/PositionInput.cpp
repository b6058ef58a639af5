#include "ui/PositionInput.h"

#include <QLineEdit>

#include "exchange/Grid.h"
#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "ui/MessageBox.h"
#include "ui/Text.h"

namespace ui {

namespace {

std::optional<double> number(const QString& text) { return exchange::parseDecimal(toStd(text)); }

}  // namespace

bool isGridSquare(const QString& text) {
    const std::string grid = toStd(text);
    return Convertions::isGridLength(grid) && exchange::isGrid(grid);
}

std::optional<double> decimalDegrees(const QString& text, double limit) {
    const std::optional<double> value = number(text);
    if (!value || *value < -limit || *value > limit) return std::nullopt;
    return value;
}

std::optional<QString> dmsDegreesText(const std::array<QLineEdit*, 4>& fields, double limit) {
    std::array<int32_t, 3> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::optional<double> value = number(fields[i]->text());
        if (!value) return std::nullopt;
        parts[i] = number_text::toInt32(*value);
    }
    const std::string text =
        Convertions::DMStoDD(parts[0], parts[1], parts[2], toStd(fields[3]->text()));
    if (text.empty() || !decimalDegrees(toQt(text), limit)) return std::nullopt;
    return toQt(text);
}

RowPosition rowPosition(const QString& grid, const QString& lon, const QString& lat) {
    if (lon.isEmpty() || lat.isEmpty()) {
        if (!isGridSquare(grid)) {
            const bool someNumber = !lon.isEmpty() || !lat.isEmpty();
            return {{}, {}, grid.isEmpty() && someNumber ? kDecimalRequest : kGridRequest};
        }
        return {toQt(Convertions::GRIDtoDD(toStd(grid), "LON")),
                toQt(Convertions::GRIDtoDD(toStd(grid), "LAT")),
                {}};
    }
    if (!decimalDegrees(lon, kLongitudeLimit) || !decimalDegrees(lat, kLatitudeLimit)) {
        return {{}, {}, kDecimalRequest};
    }
    if (!grid.isEmpty() && !isGridSquare(grid)) return {{}, {}, kGridRequest};
    return {lon, lat, {}};
}

}  // namespace ui
