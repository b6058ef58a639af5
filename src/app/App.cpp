#include "app/App.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include <filesystem>
#include <string>

#include "plist/Platform.h"
#include "plist/preferences/plist_code.h"
#include "ui/MessageBox.h"

namespace {

std::filesystem::path pathOf(const QString& folder) {
    return std::filesystem::path(folder.toStdU16String());
}

}  // namespace

App::App(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Loxalon"));
    setApplicationVersion(QStringLiteral(LOXALON_VERSION));
    // Lets the desktop pair the window with its launcher entry and icon.
    setDesktopFileName(QString::fromLatin1(kDesktopId));
    installPlatformSeams(applicationDirPath());
}

void App::installPlatformSeams(const QString& applicationFolder) {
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
            [](const std::string& text) {
                ui::showMessage(QString::fromStdString(text), ui::MessageIcon::Caution);
            },
    });
    plistPlatform::setMessageBox([](const std::string& text) {
        ui::showMessage(QString::fromStdString(text), ui::MessageIcon::Plain);
    });
    plistPlatform::setClipboard({
        .text = [] { return QGuiApplication::clipboard()->text().toStdString(); },
        .setText =
            [](const std::string& text) {
                QGuiApplication::clipboard()->setText(QString::fromStdString(text));
            },
    });
}
