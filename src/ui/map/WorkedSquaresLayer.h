// The grid squares worked in a contest, per band, laid over the map: each band's squares
// (4 characters) filled in a colour of its own, with a legend naming the bands. The Score Log
// window sets them from the contacts that score; the map canvas paints them over the map.
#pragma once

#include <QSize>
#include <string>
#include <vector>

#include "map/render/MapRenderer.h"

class QPainter;

namespace ui {

struct WorkedSquares {
    std::string band;                  // ADIF's name, "2m"
    std::vector<std::string> squares;  // "JO60", upper case; others are not drawn
};

// Replaces the squares shown (none: the layer disappears) and repaints the open map.
void setWorkedSquares(std::vector<WorkedSquares> bands);
const std::vector<WorkedSquares>& workedSquares();

// Paints the layer into the rectangle (0, 0, size) for view on projection.
void paintWorkedSquares(QPainter& painter, const map::AzimuthalEquidistant& projection, QSize size,
                        const map::MapView& view);

}  // namespace ui
