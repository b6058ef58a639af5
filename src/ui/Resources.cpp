#include "ui/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

namespace ui {

QString resourcesFolder() {
    const QDir beside(QCoreApplication::applicationDirPath() + QStringLiteral("/resources"));
    return beside.exists() ? beside.absolutePath() : QString();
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
