// The map as a sheet to print or hang on the wall: the map with a title block (title, my call
// and grid, the centre's coordinates, the radius, the date) and a legend of the rings and the
// layers, written to PNG, SVG or PDF. Text stays text in SVG and PDF. Qt Gui and Qt SVG only,
// so the map window and the command line write the same sheet.
#pragma once

#include "map/render/MapRenderer.h"

#include <QDate>
#include <QPageSize>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace map {

struct SheetText {
    QString title;   // may be empty
    QString myCall;  // may be empty
    QString myGrid;
    double radiusKm = 0;  // from the centre to the nearer edge; 0: the whole world
    QDate date;
    PlanePoint look;  // the sheet's centre, km east and north of my station (the map's centre)
};

enum class SheetFormat { Png, Svg, Pdf };

// The format a file name asks for by its extension (.png, .svg, .pdf, any letter case);
// nullopt for any other.
std::optional<SheetFormat> sheetFormat(const std::filesystem::path& file);

// "A4" .. "A0" (any letter case); nullopt for any other paper.
std::optional<QPageSize::PageSizeId> paperSize(std::string_view name);

// The shorter side, in pixels or paper units, from which a sheet has its title block and legend.
inline constexpr int kSheetMinimum = 600;

// Paints the map into the rectangle (0, 0, size), with its title block and legend when the
// shorter side is at least kSheetMinimum.
void paintSheet(MapRenderer& renderer, QPainter& painter, QSize size, const SheetText& text);

// The sheet's file content: PNG at pixels (64 to 8192 a side), SVG and PDF on paper
// (portrait, laid out at 96 units to the inch); control characters in the texts become
// blanks. Empty when it could not be painted. The
// caller saves it through safe_save, which never replaces anything but a regular file.
QByteArray sheetBytes(MapRenderer& renderer, SheetFormat format, QSize pixels,
                      QPageSize::PageSizeId paper, const SheetText& text);

}  // namespace map
