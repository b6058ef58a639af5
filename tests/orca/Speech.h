// What Orca said: the "SPEECH OUTPUT: '...'" lines of its debug file (LOXALON_ORCA_LOG, set by
// with_orca.sh), read while the Qt event loop keeps running so that the program under test
// answers Orca's questions. Every wait is bounded.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

namespace orca_test {

// Runs the event loop until done() holds (true) or timeoutMs have passed (false). The loop
// sleeps in the event dispatcher, not beside it: Orca asks the program dozens of questions
// over D-Bus for each event, and every question must be answered the moment it arrives, or
// Orca takes seconds for what a user hears at once.
bool runUntil(const std::function<bool()>& done, int timeoutMs);

// Runs program with arguments to its end (at most timeoutMs) while the event loop goes on,
// so that the program under test answers Orca meanwhile; the exit status, or -1.
int runProgram(const QString& program, const QStringList& arguments, int timeoutMs);

class Speech {
  public:
    // Opens the log named by LOXALON_ORCA_LOG; isOpen() is false without it.
    Speech();

    bool isOpen() const { return log_.isOpen(); }

    // Forgets what was said so far: the next waits and heard() see only later utterances.
    void mark();

    // Keeps the event loop running until Orca has said something containing fragment since
    // the mark (true), or until timeoutMs have passed (false). An utterance that matched is
    // consumed, so the next wait needs a new one.
    bool waitFor(const QString& fragment, int timeoutMs = 60000);

    // Every utterance since the mark, in order, for failure messages and exact checks.
    const QStringList& heard();

  private:
    bool readNew();  // true when a new utterance arrived

    QFile log_;
    QByteArray partial_;
    QString open_;  // the lines so far of an utterance whose closing quote has not come
    QStringList heard_;
    qsizetype consumed_ = 0;  // heard_[0..consumed_) matched an earlier wait
};

}  // namespace orca_test
