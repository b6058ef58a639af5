#include "Speech.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <signal.h>

namespace orca_test {

namespace {

// "SPEECH OUTPUT: 'text'", then the voice's name and its settings (a dict or None); a key's
// echo ends in a blank: "SPEECH OUTPUT: 'left alt ' {...}".
const QRegularExpression kUtterance(
    QStringLiteral("SPEECH OUTPUT: '(.*)'(?: voice=\\w+)? ?(?:\\{.*\\}|None)?$"));

// "09:42:25.818466 - ", the start of each entry of the log.
const QRegularExpression kEntry(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d+ - "));

// Lets the program under test run for ms, asleep in the event dispatcher until each event.
// Not a QEventLoop: once a test has closed the last window, the application has been told to
// quit, and every new event loop would return at once.
void runEvents(int ms) {
    const QDeadlineTimer until(ms);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    while (!until.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Windows closed meanwhile are gone when the caller looks, as with QTest::qWait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// False once the Orca that with_orca.sh started (LOXALON_ORCA_PID) has ended: nothing more
// will be said, and waiting on would only hold the test until its time-out.
bool orcaRuns() {
    static const pid_t orca = static_cast<pid_t>(qEnvironmentVariableIntValue("LOXALON_ORCA_PID"));
    return orca <= 0 || kill(orca, 0) == 0;
}

}  // namespace

bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        runEvents(static_cast<int>(std::min<qint64>(20, deadline.remainingTime() + 1)));
    }
    return true;
}

int runProgram(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.start(program, arguments);
    const bool ended =
        runUntil([&process] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

Speech::Speech() {
    const QString path = qEnvironmentVariable("LOXALON_ORCA_LOG");
    if (path.isEmpty()) return;
    log_.setFileName(path);
    if (log_.open(QIODevice::ReadOnly)) log_.seek(log_.size());
}

bool Speech::readNew() {
    bool arrived = false;
    partial_ += log_.readAll();
    qsizetype end;
    while ((end = partial_.indexOf('\n')) >= 0) {
        QString line = QString::fromUtf8(partial_.left(end));
        partial_.remove(0, end + 1);
        // An utterance of several lines (a notice with line breaks) is written as it is:
        // its lines are joined with blanks until its closing quote.
        // Every entry of the log starts with its time; a line without one continues the last.
        if (!open_.isEmpty() && !kEntry.match(line).hasMatch()) line = open_ + u' ' + line;
        open_.clear();
        const QRegularExpressionMatch match = kUtterance.match(line);
        if (!match.hasMatch()) {
            if (line.contains(QLatin1String("SPEECH OUTPUT: '"))) open_ = line;
            continue;
        }
        heard_ << match.captured(1);
        arrived = true;
    }
    return arrived;
}

void Speech::mark() {
    QCoreApplication::processEvents();
    readNew();
    heard_.clear();
    consumed_ = 0;
}

bool Speech::waitFor(const QString& fragment, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readNew();
        for (qsizetype i = consumed_; i < heard_.size(); ++i) {
            if (heard_[i].contains(fragment)) {
                consumed_ = i + 1;
                return true;
            }
        }
        if (deadline.hasExpired() || !orcaRuns()) return false;
        runEvents(20);
    }
}

const QStringList& Speech::heard() {
    readNew();
    return heard_;
}

}  // namespace orca_test
