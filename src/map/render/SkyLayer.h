// The sky over the map: night shaded, the grey line (civil twilight, the Sun 0 to 6 degrees
// below the horizon) shaded lighter, the day-night terminator drawn, and the points under the
// Sun and the Moon marked. The Sun's elevation here is geocentric and without refraction, so
// the terminator is the great circle 90 degrees from the sub-solar point.
#pragma once

#include <QSize>

#include "map/Projection.h"

class QPainter;

namespace map {

struct MapView;

// Where the Sun and the Moon stand in the zenith, degrees.
struct SkyMarks {
    GeoPoint sun;
    GeoPoint moon;
};

// The Sun's elevation at point for the sub-solar point subSolar, degrees -90..90: 90 minus
// the great-circle angle between them.
double sunElevation(GeoPoint point, GeoPoint subSolar);

// Paints the sky over the map of projection in the image of size for view (clamped as
// MapRenderer::render clamps it); nothing outside the world's disc.
void paintSky(QPainter& painter, QSize size, const MapView& view,
              const AzimuthalEquidistant& projection, const SkyMarks& marks);

}  // namespace map
