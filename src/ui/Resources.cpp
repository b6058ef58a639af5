#include "ui/Resources.h"

#include <QCoreApplication>
#include <QHash>

#include <filesystem>

#include "plist/preferences/plist_code.h"

namespace ui {

QString resourcesFolder() {
    const std::filesystem::path folder = plist_code::ShippedPath(
        QCoreApplication::applicationDirPath().toStdU16String(), "resources");
    std::error_code error;
    return std::filesystem::is_directory(folder, error)
               ? QString::fromStdU16String(folder.u16string())
               : QString();
}

QPixmap picture(const QString& fileName) {
    static QHash<QString, QPixmap> loaded;
    if (const auto found = loaded.constFind(fileName); found != loaded.constEnd()) return *found;
    const QString folder = resourcesFolder();
    const QPixmap pixmap = folder.isEmpty() ? QPixmap() : QPixmap(folder + u'/' + fileName);
    loaded.insert(fileName, pixmap);
    return pixmap;
}

}  // namespace ui
