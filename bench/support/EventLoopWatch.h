// Turns the event loop the way the program's own does, one turn after another with no pause,
// and measures the longest stretch between two turns: how long a key press or a repaint would
// wait. QTest::qWaitFor is no use for this: it sleeps 10 ms between its turns, and those naps
// would be counted as the program's.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace bench {

class EventLoopWatch {
  public:
    // Turns the event loop until done() holds (asked at every turn) or timeoutMs have passed;
    // true when done() held. Stretches count once counts() holds (by default at once), and only
    // inside this call: what the benchmark itself does between calls is not the program's.
    bool runUntil(
        const std::function<bool()>& done, int timeoutMs,
        const std::function<bool()>& counts = [] { return true; }) {
        QEventLoop loop;
        QElapsedTimer running;
        running.start();
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        bool reached = false;
        QTimer turn;
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (counts()) {
                longestMs_ =
                    std::max(longestMs_, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
            }
            sinceTurn.restart();
            reached = done();
            if (reached || running.elapsed() >= timeoutMs) loop.quit();
        });
        turn.start(0);
        loop.exec();
        return reached;
    }

    // Milliseconds; 0 before any stretch counted.
    double longestMs() const { return longestMs_; }

  private:
    double longestMs_ = 0;
};

}  // namespace bench
