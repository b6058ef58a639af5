// The aircraft of the Aircraft Scatter window as a layer of the map, painted over it while that
// window is open: where each aircraft has been (its track), where it is now, its call, and for
// one heading to the path a dashed line to where it will cross, coloured by its rating (those
// the window does not list in grey).
#pragma once

#include <QColor>
#include <QSize>

#include "map/render/MapRenderer.h"
#include "planes/Scatter.h"

class QPainter;

namespace ui {

// The colour of a rating, shared by the map and the window's side view.
QColor ratingColour(planes::Rating rating);

void paintAircraftLayer(QPainter& painter, QSize size, const map::MapView& view,
                        const map::AzimuthalEquidistant& projection);

}  // namespace ui
