// Files the program ships beside itself: the pictures of the About window. They are looked up
// in one place, the application's resources folder, so the build tree and an installed program
// find them the same way.
#pragma once

#include <QPixmap>
#include <QString>

namespace ui {

// The application's resources folder: "resources" beside the executable (where the build
// puts the pictures), else in the installed tree's shared data folder (see
// plist_code::ShippedPath). Empty when there is none.
QString resourcesFolder();

// The picture fileName ("Tarv.jpg") from the resources folder, loaded on its first use and
// kept for the rest of the process. A null pixmap when the folder or the file is missing or
// the file cannot be read.
QPixmap picture(const QString& fileName);

}  // namespace ui
