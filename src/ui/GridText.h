// How the windows' entry fields show a position: the grid square's letter case and a DMS text
// cut into its four fields. The calculator and both list windows write their fields through
// these, so a grid or a DMS text reads the same wherever it is shown.
#pragma once

#include <array>

class QLineEdit;

namespace ui {

// Rewrites grid's text in the grid square's letter case and puts the caret at the end: field
// letters and square digits upper case, sub-square letters lower case, characters after the
// sixth dropped ("fn42ab" -> "FN42ab", "fn42abc" -> "FN42ab", "fn4" -> "FN4"). Any text is
// taken; what is not a grid keeps its characters, only their case changes. An unchanged text
// is not written again, which ends the chain of change events after one rewrite.
void normaliseGrid(QLineEdit* grid);

// Writes the DMS text of value (degrees, north or east positive) into the four fields of a
// latitude (DD:MM:SS.S:H) or longitude (DDD:MM:SS.S:H) group: degrees, minutes, seconds
// with one decimal, hemisphere letter. A value out of range gives the texts the conversion
// gives for it.
void setLatitudeDms(const std::array<QLineEdit*, 4>& fields, double value);
void setLongitudeDms(const std::array<QLineEdit*, 4>& fields, double value);

}  // namespace ui
