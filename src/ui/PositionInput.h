// Whether what stands in a window's position fields is a position at all, before anything is
// converted or computed from it. The conversions themselves take any text (an empty or
// non-numeric field reads as 0, a letter outside a grid's alphabet counts as position 0), so
// every window that converts or computes asks here first and refuses input that is no
// position with the message of its notation.
#pragma once

#include <QString>

#include <array>
#include <optional>

class QLineEdit;

namespace ui {

inline constexpr double kLatitudeLimit = 90;    // degrees either side of the equator
inline constexpr double kLongitudeLimit = 180;  // degrees either side of Greenwich

// Whether text is a grid square: 4 or 6 characters, field letters A-R, square digits 0-9,
// sub-square letters A-X, either case ("RR99xx" yes; "ZZ99", "FN4Z", "AA00zz", "FN4" no).
bool isGridSquare(const QString& text);

// The degrees of a decimal-degree text that is one number and nothing else ("-71", ".958330"),
// within -limit..limit; nothing for "", "abc", "12abc", " 42" (the fields read numbers from
// the first character) or 200 with limit 180.
std::optional<double> decimalDegrees(const QString& text, double limit);

// The decimal-degree text (Convertions::DMStoDD, fraction of the seconds dropped, minutes
// above 59 adding as they do there) of a DMS group: degrees, minutes, seconds, hemisphere
// letter. Nothing when degrees, minutes or seconds is not a number, the letter is not one
// DMStoDD knows, or the total lies outside -limit..limit.
std::optional<QString> dmsDegreesText(const std::array<QLineEdit*, 4>& fields, double limit);

// The position a stored row (grid, longitude and latitude texts as the list windows keep them)
// gives, as the decimal-degree texts to show. A row with both numbers gives them as stored;
// a row lacking either number gives the centre of its grid's sub-square. refusal is the
// message of the notation that is no position (the grid or the decimal request), empty when
// the row is a position.
struct RowPosition {
    QString lon;
    QString lat;
    QString refusal;
};
RowPosition rowPosition(const QString& grid, const QString& lon, const QString& lat);

}  // namespace ui
