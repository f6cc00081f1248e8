#pragma once

#include <QtGlobal>
#include <functional>

class QDeadlineTimer;

namespace vesk {

// Every wait of the station (for an instrument's answer, a soft key, a delay)
// is a nested event loop with a monotonic deadline, so the interface stays live
// and nothing waits forever. Tests shrink the time scale instead of waiting.
//
// Time-outs and deliberate pauses (the settling delays an instrument needs)
// have scales of their own: a time-out is never shrunk to nothing, or no
// answer could come in time, while a pause may be taken away altogether.
class EventWait {
public:
    // 1.0 is real time; 0.01 makes every wait a hundredth as long. Sets the
    // pause scale too.
    static void setTimeScale(double scale);
    static double timeScale();
    // The real duration of a nominal time-out of `ms` milliseconds.
    static qint64 scaled(qint64 ms);

    // The pauses alone; 0 makes a pause only let the pending events run.
    static void setPauseScale(double scale);
    static double pauseScale();
    // The real duration of a nominal pause of `ms` milliseconds.
    static qint64 scaledPause(qint64 ms);

    // Lets pending events run until `done` returns true or the (scaled)
    // deadline passes. Returns whether `done` became true. A timeout of 0 or
    // less still lets pending events run once and checks `done`.
    static bool waitFor(const std::function<bool()> &done, qint64 timeoutMs);
    // The same up to a deadline of real time that the caller has already
    // scaled (a wait in parts: first a short blocking look, then this).
    static bool waitUntil(const std::function<bool()> &done, const QDeadlineTimer &deadline);

    // Pauses for the time the pause scale makes of `ms`, letting events run.
    static void delay(qint64 ms);
    // The same, cut short as soon as `interrupted` returns true; returns
    // whether it was.
    static bool delay(qint64 ms, const std::function<bool()> &interrupted);

    // Lets the events that are already pending run, without waiting.
    static void processPendingEvents();
};

// Sets the time scale (and the pause scale, the same unless given) for its
// lifetime and restores both afterwards (tests, benchmarks).
class ScopedTimeScale {
public:
    explicit ScopedTimeScale(double scale) : ScopedTimeScale(scale, scale) {}
    ScopedTimeScale(double scale, double pauses)
        : m_previous(EventWait::timeScale()), m_previousPauses(EventWait::pauseScale())
    {
        EventWait::setTimeScale(scale);
        EventWait::setPauseScale(pauses);
    }
    ~ScopedTimeScale()
    {
        EventWait::setTimeScale(m_previous);
        EventWait::setPauseScale(m_previousPauses);
    }
    ScopedTimeScale(const ScopedTimeScale &) = delete;
    ScopedTimeScale &operator=(const ScopedTimeScale &) = delete;

private:
    double m_previous;
    double m_previousPauses;
};

} // namespace vesk
