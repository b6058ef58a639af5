// Where the calculator's companion windows (the list windows, About, and the tool windows)
// open and how they come back. A window opens where it was last left when that place lies on a
// screen now; otherwise, and the first time, beside the calculator on the calculator's screen,
// where it covers neither the calculator nor its results, and always wholly on that screen.
// Its place and size are kept in the preferences file under the window's own key
// (plistDict::SetWindow: the frame's left and top, the inner width and height, in pixels).
#pragma once

#include <QRect>
#include <QSize>

#include <string>

class QWidget;

namespace ui {

// Gives window, not yet shown, its opening place and size when it is first shown, and stores
// them under key in the open preferences tree whenever it is closed or hidden. Call once, after the
// window's controls exist. Nothing is placed or stored while no preferences file is open, and
// a window with no remembered place opens where the windowing system puts it while the
// calculator is not on screen.
void keepPlace(QWidget* window, const std::string& key);

// Stores the place of every open window that keepPlace keeps into the open preferences tree:
// whatever saves the tree on quitting calls it first.
void storePlaces();

// The frame rectangle, in screen pixels, in which a window opens beside the calculator whose
// frame is calculator, on a screen whose free area is screen. frame: the window's wished frame
// size; minimum: the smallest it can take. The first of the strips right of, left of, below
// and above the calculator that holds the whole window takes it, next to the calculator; when
// none does, the largest strip holding minimum takes it shrunk to fit; when none holds even
// that, it is shrunk to the screen and lies at the screen's top-left corner. The result always
// lies within screen where minimum fits the screen.
QRect besideCalculator(const QRect& calculator, const QSize& frame, const QSize& minimum,
                       const QRect& screen);

}  // namespace ui
