// The Sun and the Moon on the map window: the sky layer's sub-points for the present minute,
// kept up to date once a minute (the terminator moves a quarter of a degree in that time).
#pragma once

namespace ui {

class MapCanvas;

// Shows the sky layer on canvas from now on, following SkyWindow::now while canvas lives.
void showSkyOnMap(MapCanvas* canvas);

}  // namespace ui
