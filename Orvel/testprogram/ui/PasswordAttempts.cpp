/*
 * Keeps a doubling wait between password checks on a millisecond clock: failed() lengthens the
 * wait and sets the retry time, succeeded() clears both, and waitLeftMs() counts down to that
 * time.
 */
#include "PasswordAttempts.h"

#include <algorithm>
#include <chrono>

namespace vesk {

PasswordAttempts::PasswordAttempts(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock) {
        m_clock = [] {
            using namespace std::chrono;
            return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        };
    }
}

qint64 PasswordAttempts::waitLeftMs() const { return std::max<qint64>(0, m_retryAt - m_clock()); }

void PasswordAttempts::failed()
{
    // Successive wrong passwords wait 1000, 2000, 4000, 8000, 16000 ms, then 30000 ms (32000
    // capped) from then on.
    m_lastWaitMs = m_lastWaitMs == 0 ? FirstWaitMs : std::min(LongestWaitMs, m_lastWaitMs * 2);
    m_retryAt = m_clock() + m_lastWaitMs;
}

void PasswordAttempts::succeeded()
{
    m_lastWaitMs = 0;
    m_retryAt = 0;
}

} // namespace vesk
