#include <cstdio>
#include <cstdlib>

#include "app/App.h"
#include "plist/preferences/plist_code.h"
#include "ui/SingleInstance.h"
#include "ui/Termination.h"
#include "ui/main/Main.h"

namespace {

// Qt aborts with a long diagnostic when no display can be reached; an operator starting the
// program over ssh deserves one clear line instead.
bool displayAvailable() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char* argv[]) {
#if defined(Q_OS_LINUX)
    if (!displayAvailable()) {
        std::fputs("loxalon: no display found (DISPLAY or WAYLAND_DISPLAY is not set)\n", stderr);
        return 1;
    }
#endif
    ui::termination::closeOnRequest();
    App app(argc, argv);
    ui::termination::connectToApplication();
    switch (ui::claimPreferences(plist_code::PreferencesFilePath())) {
        case ui::StartAs::Handed:
            return 0;
        case ui::StartAs::Quit:
            return 1;
        case ui::StartAs::ReadOnly:
            plist_code::SetReadOnly(true);
            break;
        case ui::StartAs::Owner:
            break;
    }
    // Without a Preferences folder the main window has said so and closed itself again; the
    // program then ends at once, and with a status that tells a script it did not start.
    if (Main::open() == nullptr) return 1;
    return App::exec();
}
