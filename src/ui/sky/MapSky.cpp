#include "ui/sky/MapSky.h"

#include <QTimer>

#include "map/render/SkyLayer.h"
#include "sky/Sky.h"
#include "ui/map/MapWindow.h"
#include "ui/sky/SkyWindow.h"

namespace ui {

namespace {

void update(MapCanvas* canvas) {
    const sky::Instant now = SkyWindow::now();
    const sky::Station sun = sky::subPoint(sky::Body::Sun, now);
    const sky::Station moon = sky::subPoint(sky::Body::Moon, now);
    canvas->renderer().sky = map::SkyMarks{{sun.lat, sun.lon}, {moon.lat, moon.lon}};
    canvas->update();
}

}  // namespace

void showSkyOnMap(MapCanvas* canvas) {
    auto* minute = new QTimer(canvas);
    QObject::connect(minute, &QTimer::timeout, canvas, [canvas] { update(canvas); });
    minute->start(60 * 1000);
    update(canvas);
}

}  // namespace ui
