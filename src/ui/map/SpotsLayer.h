// The spots of the Spots window as a layer of the map, painted over it while that window is
// open: a dot and the call where each spotted station is placed (a hollow ring for a
// country's centre, which is no station's place), and a line along the great circle from the
// spotter's locator to it. Only the spots the window's filters pass are painted, the
// kMaxSpotsShown newest of them, so a busy cluster keeps the map readable and quick.
#pragma once

#include <QSize>

#include "map/render/MapRenderer.h"

class QPainter;

namespace ui {

inline constexpr int kMaxSpotsShown = 200;

void paintSpotsLayer(QPainter& painter, QSize size, const map::MapView& view,
                     const map::AzimuthalEquidistant& projection);

}  // namespace ui
