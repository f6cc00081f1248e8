#pragma once

#include <QtGlobal>
#include <functional>

namespace vesk {

// The wait after a wrong password: one second after the first, doubling with
// each further wrong one up to thirty seconds, so that trying passwords one
// after another gets slow. A right password starts again from nothing. The
// form keeps one of these for both password dialogs, so closing and opening a
// dialog does not shorten the wait.
class PasswordAttempts {
public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    static constexpr qint64 FirstWaitMs = 1000;
    static constexpr qint64 LongestWaitMs = 30000;

    // Without a clock, the system's monotonic clock.
    explicit PasswordAttempts(Clock clock = {});

    // How long before the next password may be checked; 0 when it may now.
    qint64 waitLeftMs() const;
    // The wait that the last wrong password started (0 before any).
    qint64 lastWaitMs() const { return m_lastWaitMs; }
    void failed();
    void succeeded();

private:
    Clock m_clock;
    qint64 m_lastWaitMs = 0;
    qint64 m_retryAt = 0;
};

} // namespace vesk
