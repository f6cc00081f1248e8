#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace vesk {

namespace {
std::atomic<double> g_timeScale{1.0};
std::atomic<double> g_pauseScale{1.0};
// How often a waiting loop looks at its condition when no event wakes it.
constexpr qint64 PollSliceMs = 5;

// A nominal wait shrunk by `scale`; a short one never to nothing unless the
// scale itself is 0.
qint64 scaledBy(qint64 ms, double scale)
{
    if (ms <= 0 || scale <= 0)
        return 0;
    const double real = std::ceil(double(ms) * scale);
    return std::max<qint64>(1, qint64(real));
}

// Lets events run until `done` or the deadline (monotonic) has passed.
bool waitWithin(const std::function<bool()> &done, const QDeadlineTimer &deadline)
{
    EventWait::processPendingEvents();
    if (done())
        return true;
    if (deadline.hasExpired() || !QCoreApplication::instance())
        return done();
    // The slice timer only guarantees a wake-up; any arriving event (an
    // instrument's answer, a key) ends the blocking call at once, so the
    // condition is seen as soon as something happens.
    QTimer slice;
    slice.setTimerType(Qt::PreciseTimer);
    slice.start(int(std::min(PollSliceMs, std::max<qint64>(1, deadline.remainingTime()))));
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
} // namespace

void EventWait::setTimeScale(double scale)
{
    g_timeScale = scale > 0 ? scale : 1.0;
    g_pauseScale = g_timeScale.load();
}

double EventWait::timeScale() { return g_timeScale; }

qint64 EventWait::scaled(qint64 ms) { return scaledBy(ms, g_timeScale); }

void EventWait::setPauseScale(double scale) { g_pauseScale = scale >= 0 ? scale : 1.0; }

double EventWait::pauseScale() { return g_pauseScale; }

qint64 EventWait::scaledPause(qint64 ms) { return scaledBy(ms, g_pauseScale); }

namespace {
QDeadlineTimer realDeadline(qint64 realMs) { return QDeadlineTimer(realMs, Qt::PreciseTimer); }
} // namespace

bool EventWait::waitFor(const std::function<bool()> &done, qint64 timeoutMs)
{
    return waitWithin(done, realDeadline(scaled(timeoutMs)));
}

bool EventWait::waitUntil(const std::function<bool()> &done, const QDeadlineTimer &deadline)
{
    return waitWithin(done, deadline);
}

void EventWait::delay(qint64 ms)
{
    waitWithin([] { return false; }, realDeadline(scaledPause(ms)));
}

bool EventWait::delay(qint64 ms, const std::function<bool()> &interrupted)
{
    return waitWithin(interrupted, realDeadline(scaledPause(ms)));
}

void EventWait::processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace vesk
