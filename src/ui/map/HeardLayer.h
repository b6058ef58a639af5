// The stations heard in WSJT-X's decodes as a layer of the map, painted over it while the
// WSJT-X window is open: a dot and the call at the centre of each grid heard, the newest
// strongest, the oldest faded; calls heard without a grid as one hollow ring per country at
// its centre by the country file, labelled "(country centre)". Only the kMaxHeardShown newest are
// painted, so a long contest keeps the map readable and its redraw quick.
#pragma once

#include <QSize>

#include "map/render/MapRenderer.h"

class QPainter;

namespace ui {

inline constexpr int kMaxHeardShown = 400;

void paintHeardLayer(QPainter& painter, QSize size, const map::MapView& view,
                     const map::AzimuthalEquidistant& projection);

}  // namespace ui
