#pragma once

#include "common/EventWait.h"

#include <QTest>
#include <functional>

// How tests that talk to a peer (a simulated test set in a thread, a process
// or behind a pseudo-terminal, a link, a run) treat time, so that they hold on
// a busy or a two-core machine:
// - a peer that must answer is never raced against a shrunken time-out: the
//   link keeps its real time-outs and only the pauses go (RealTimeouts);
// - time-outs are shrunk only around a call that is meant to run out of time,
//   against a silent or withheld peer (ExpectTimeout);
// - what the test itself waits for is bounded by real time (waitReal), never
//   by the product's time scale, and a wait that runs out says what it awaited.
namespace vesk::test {

// Real time a test waits for a peer before it gives up: long enough for a
// sanitizer build on a busy machine, and only ever spent when something is lost.
constexpr int PeerWaitMs = 60'000;

// How soon a wait that the host stops must be over, from the stop: it is seen
// at once (a tenth of a second or so on an idle machine), and this leaves room
// for a sanitizer build on a busy or a two-core machine while staying far
// below the waits' own time-outs and slices, so that a stop that is only
// noticed at the end of a slice fails.
constexpr int StopWithinMs = 5'000;

// The link's time-outs as they are, the pauses (settling delays) taken away.
class RealTimeouts : public ScopedTimeScale {
public:
    RealTimeouts() : ScopedTimeScale(1.0, 0.0) {}
};

// For a call that must run out of time: its time-outs and pauses a hundredth
// as long (or as given).
class ExpectTimeout : public ScopedTimeScale {
public:
    explicit ExpectTimeout(double scale = 0.01) : ScopedTimeScale(scale, scale) {}
};

// Lets events run until `done` is true or `ms` of real time have passed;
// returns whether `done` became true.
inline bool waitReal(const std::function<bool()> &done, int ms = PeerWaitMs)
{
    return QTest::qWaitFor(done, ms);
}

} // namespace vesk::test

// Fails the test with `what` when `condition` does not become true within the
// peer's real waiting time.
#define VESK_AWAIT(condition, what)                                                                          \
    QVERIFY2(::vesk::test::waitReal([&] { return bool(condition); }), "still awaiting: " what)
