// What a screen reader and a keyboard-only user need beyond the windows' own controls: every
// control named in words a person would say, every button, mode and menu command reachable by
// a key, and results announced where the user is, without moving the focus. The captions on
// screen stay as they are; names and keys are added beside them.
//
// Each window calls makeAccessible once, at the end of its constructor. The controls are found
// by objectName (the elements of a control array share one name and are told apart by their
// order of creation), so a window's own code needs no more than that one call.
#pragma once

#include <QString>

class QWidget;

namespace ui {

// Names and describes the controls of window, gives its buttons, modes and menu items their
// keys, and hooks up its announcements. Which table applies follows window's class (Main,
// EditWindow, StationsList) or, for the About window, its objectName "AboutWindow"; any other
// window only gets the menu keys. Every call makes sure the match area's accessible interface
// is installed.
//
// Keys (Ctrl is the Command key on macOS):
//   calculator:     Ctrl+Return Calculate, Ctrl+Shift+Return Recalculate Data,
//                   Ctrl+Shift+C Clear Data, Ctrl+Shift+M Clear My Data,
//                   Alt+1/2/3 far station from Grid/Dec Deg/DMS,
//                   Ctrl+Alt+1/2/3 my station from Grid/Dec Deg/DMS,
//                   Ctrl+Shift+L and Ctrl+Shift+S the two "Select" buttons
//   list windows:   Ctrl+Shift+A add, Ctrl+Shift+L Calc LON/LAT, Ctrl+Shift+R Calc Grid,
//                   Ctrl+Shift+E edit, Ctrl+Shift+S save, Ctrl+Shift+D delete,
//                   Ctrl+Return Select Entry, Down in an entry field moves into the list
//                   (from the call field: to the first matching call), Ctrl+W closes
//   About window:   Ctrl+Shift+M e-mail, Ctrl+Shift+W web page, Ctrl+W closes
//   menus:          Ctrl+1 Main Form, Ctrl+2 Locations List, Ctrl+3 Stations List,
//                   F1 About Loxalon; Alt+E opens the menus, the arrow keys reach every item
void makeAccessible(QWidget* window);

// Tells assistive technology message once, without moving the keyboard focus: an unfocusable
// child of window with the accessible role Notification and message as its name is shown,
// and a screen reader speaks a notification as it appears. The window's last message stays
// readable there (the visible notification child shown last). An empty message or a null
// window does nothing.
void announce(QWidget* window, const QString& message);

}  // namespace ui
