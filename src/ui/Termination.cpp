#include "ui/Termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

#include "ui/main/Main.h"

namespace ui::termination {
namespace {

// A signal handler may do next to nothing safely, so it only writes a byte into this pair of
// sockets; the event loop reads it on the GUI thread and closes the window there.
int channel[2] = {-1, -1};

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(channel[0], &byte, 1);
}

void onRequest() {
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(channel[1], &byte, 1);
    if (Main* window = Main::instance()) {
        window->close();
    } else {
        QCoreApplication::quit();
    }
}

}  // namespace

bool closeOnRequest() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return false;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The first request is ours to handle; the next one of the same kind ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : kSignals) sigaction(signal, &action, nullptr);
    return true;
}

void connectToApplication() {
    if (channel[1] < 0) return;
    auto* notifier =
        new QSocketNotifier(channel[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, onRequest);
}

}  // namespace ui::termination
