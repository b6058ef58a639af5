#include "ui/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include "plist/preferences/PreferencesLock.h"
#include "ui/MessageBox.h"
#include "ui/main/Main.h"

namespace ui {

namespace {

const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kRaised = QByteArrayLiteral("raised\n");

enum class Answer { NoOwner, Raised, Silent };

Answer askOwnerToRaise(const QString& server, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(timeoutMs)) return Answer::NoOwner;
    socket.write(kRaise);
    socket.flush();
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.readAll();
    return reply == kRaised ? Answer::Raised : Answer::Silent;
}

void bringMainToFront() {
    Main* main = Main::instance();
    if (main == nullptr) return;
    if (main->isMinimized()) main->showNormal();
    main->show();
    main->raise();
    main->activateWindow();
}

// Answers later starts of the program for as long as this process runs.
void answerLaterStarts(const QString& name) {
    auto* server = new QLocalServer(qApp);
    // Only this user may ask; a socket left by a program that crashed is taken over.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        delete server;
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                if (!socket->canReadLine()) return;
                if (socket->readLine(kRaise.size() + 1) == kRaise) {
                    bringMainToFront();
                    socket->write(kRaised);
                }
                socket->disconnectFromServer();
            });
        }
    });
}

StartAs askUser(const std::filesystem::path& preferencesFile) {
    const auto holder = plist_code::PreferencesLock::holder(preferencesFile);
    const QString who = holder ? QStringLiteral(" (process %1)").arg(*holder) : QString();
    const QString text = QStringLiteral(
                             "Loxalon is already running%1 with %2, but it does not answer.\n\n"
                             "Open it read-only (nothing you change is saved), or quit?")
                             .arg(who, QString::fromStdString(preferencesFile.string()));
    return askChoice(text, {QStringLiteral("Open &Read-Only"), QStringLiteral("&Quit")}) == 0
               ? StartAs::ReadOnly
               : StartAs::Quit;
}

}  // namespace

QString instanceServerName(const std::filesystem::path& preferencesFile) {
    std::error_code ec;
    const auto absolute = std::filesystem::weakly_canonical(preferencesFile, ec);
    const QByteArray key = QByteArray::fromStdString((ec ? preferencesFile : absolute).string());
    const QString name =
        QStringLiteral("loxalon-") +
        QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
    // The user's own runtime folder where there is one, so that no other user can listen
    // under the name first.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

StartAs claimPreferences(const std::filesystem::path& preferencesFile, int answerTimeoutMs) {
    if (preferencesFile.empty()) return StartAs::Owner;
    const QString server = instanceServerName(preferencesFile);
    // A program that starts at the same moment holds the lock a little before it listens;
    // it is given the answer time to begin listening.
    const QDeadlineTimer deadline(answerTimeoutMs);
    for (;;) {
        switch (askOwnerToRaise(server, answerTimeoutMs)) {
            case Answer::Raised:
                return StartAs::Handed;
            case Answer::Silent:
                return askUser(preferencesFile);
            case Answer::NoOwner:
                break;
        }
        if (plist_code::PreferencesLock::holdUntilExit(preferencesFile)) {
            answerLaterStarts(server);
            return StartAs::Owner;
        }
        if (!plist_code::PreferencesLock::holder(preferencesFile)) return StartAs::Owner;
        if (deadline.hasExpired()) return askUser(preferencesFile);
        QThread::msleep(100);
    }
}

}  // namespace ui
