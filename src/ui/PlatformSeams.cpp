#include "ui/PlatformSeams.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include <filesystem>
#include <string>

#include "plist/Platform.h"
#include "plist/preferences/plist_code.h"
#include "ui/ControlAdapters.h"
#include "ui/LineEditAccessible.h"
#include "ui/MessageBox.h"
#include "ui/Version.h"

namespace ui {

namespace {

std::filesystem::path pathOf(const QString& folder) {
    return std::filesystem::path(folder.toStdU16String());
}

}  // namespace

void installPlatformSeams(const QString& applicationFolder) {
    plist_code::SetPlatform({
        .preferencesFolder =
            [] {
                // A fresh account may not have ~/.config yet; it is the standard place, so it
                // is made rather than refusing to start.
                const QString folder =
                    QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
                return folder.isEmpty() || !QDir().mkpath(folder) ? std::filesystem::path()
                                                                  : pathOf(folder);
            },
        .applicationFolder = [applicationFolder] { return pathOf(applicationFolder); },
        .showCaution =
            [](const std::string& text) { showMessage(toQt(text), MessageIcon::Caution); },
    });
    plist_platform::set({
        .messageBox = [](const std::string& text) { showMessage(toQt(text), MessageIcon::Plain); },
        .clipboard = {
            .text = [] { return toStd(QGuiApplication::clipboard()->text()); },
            .setText =
                [](const std::string& text) { QGuiApplication::clipboard()->setText(toQt(text)); },
        },
    });
}

void setUpApplication(QApplication& application) {
    application.setApplicationName(QStringLiteral("Loxalon"));
    application.setApplicationVersion(QString::fromLatin1(version::kText));
    installPlatformSeams(QCoreApplication::applicationDirPath());
    // Before any field exists: Qt keeps the first interface made for a control.
    LineEditAccessible::install();
}

}  // namespace ui
