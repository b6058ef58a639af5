// What the GPS and rotator tests share: the daemon's port from the wrapper script, a local
// address that never answers, and running loxalon-cli.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "CliRun.h"

namespace station_test {

// The port the wrapper script started the daemon on, from the environment variable name.
inline int daemonPort(const char* name) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : 0;
}

inline sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port of 127.0.0.1 nobody listens on (bound for a moment, then released).
inline int closedPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// A socket on 127.0.0.1 that listens but never accepts, with its queue filled, so that a
// further connect gets no answer at all and hangs until it gives up (about two minutes).
// Closing it (at the end of the test) refuses the hanging connects at once.
class SilentListener {
  public:
    SilentListener() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 0);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        for (int i = 0; i < 2; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers.push_back(filler);
        }
        ::usleep(100000);
    }
    ~SilentListener() { close(); }
    void close() {
        for (int filler : fillers) ::close(filler);
        fillers.clear();
        if (listener >= 0) ::close(listener);
        listener = -1;
    }
    int port() const { return port_; }

  private:
    int listener = -1;
    int port_ = 0;
    std::vector<int> fillers;
};

// Runs the event loop until done() answers true; false when it still does not after
// timeoutMs. (Qt's QTRY macros report to Qt's test log, which GoogleTest never reads.)
template <typename Done>
bool waitFor(Done done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

struct CliResult {
    int status = -1;
    QString out;
    QString err;
};

// Runs loxalon-cli with args and configFolder as its XDG_CONFIG_HOME; at most timeoutMs.
inline CliResult runCli(const QStringList& args, const QString& configFolder,
                        int timeoutMs = 60000) {
    std::vector<std::string> words;
    for (const QString& arg : args) words.push_back(arg.toStdString());
    const cli_test::CliRun run = cli_test::runCli(LOXALON_CLI, words, configFolder.toStdString(),
                                                  {}, (timeoutMs + 999) / 1000);
    return {run.status, QString::fromStdString(run.out), QString::fromStdString(run.err)};
}

}  // namespace station_test
