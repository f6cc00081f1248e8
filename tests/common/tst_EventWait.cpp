#include "common/EventWait.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace vesk;

class TestEventWait : public QObject {
    Q_OBJECT

private slots:
    void endsOnDeadlineWhenNothingHappens()
    {
        ScopedTimeScale fast(0.01);
        int checks = 0;
        const bool done = EventWait::waitFor(
            [&] {
                ++checks;
                return false;
            },
            2000);
        QVERIFY(!done);
        QVERIFY(checks >= 1);
    }

    void endsWhenConditionTurnsTrue()
    {
        ScopedTimeScale fast(0.01);
        bool fired = false;
        QTimer::singleShot(1, [&] { fired = true; });
        // The timer can only fire if the wait lets events run.
        QVERIFY(EventWait::waitFor([&] { return fired; }, 1'000'000));
    }

    void zeroTimeoutStillRunsPendingEvents()
    {
        bool fired = false;
        QMetaObject::invokeMethod(
            this, [&] { fired = true; }, Qt::QueuedConnection);
        QVERIFY(EventWait::waitFor([&] { return fired; }, 0));
    }

    void scaledNeverRoundsAShortWaitToNothing_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<qint64>("nominal");
        QTest::addColumn<qint64>("real");
        QTest::newRow("real time") << 1.0 << qint64(500) << qint64(500);
        QTest::newRow("shrunk") << 0.01 << qint64(500) << qint64(5);
        QTest::newRow("never zero") << 0.0001 << qint64(500) << qint64(1);
        QTest::newRow("zero stays zero") << 0.01 << qint64(0) << qint64(0);
    }
    void scaledNeverRoundsAShortWaitToNothing()
    {
        QFETCH(double, scale);
        QFETCH(qint64, nominal);
        QFETCH(qint64, real);
        ScopedTimeScale s(scale);
        QCOMPARE(EventWait::scaled(nominal), real);
    }

    // A time-out keeps its own scale however far the pauses are shrunk, so an
    // answer still has time to come while a pause takes none.
    void pausesScaleApartFromTimeOuts_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("pauses");
        QTest::addColumn<qint64>("timeout");
        QTest::addColumn<qint64>("pause");
        QTest::newRow("one scale for both") << 0.01 << 0.01 << qint64(5) << qint64(5);
        QTest::newRow("pauses taken away") << 0.01 << 0.0 << qint64(5) << qint64(0);
        QTest::newRow("real time-outs, no pauses") << 1.0 << 0.0 << qint64(500) << qint64(0);
        QTest::newRow("short pause never rounds to nothing") << 1.0 << 0.0001 << qint64(500) << qint64(1);
        QTest::newRow("negative pause scale is real time") << 0.01 << -1.0 << qint64(5) << qint64(500);
    }
    void pausesScaleApartFromTimeOuts()
    {
        QFETCH(double, scale);
        QFETCH(double, pauses);
        QFETCH(qint64, timeout);
        QFETCH(qint64, pause);
        ScopedTimeScale s(scale, pauses);
        QCOMPARE(EventWait::scaled(500), timeout);
        QCOMPARE(EventWait::scaledPause(500), pause);
    }

    void setTimeScaleSetsThePausesToo()
    {
        ScopedTimeScale s(1.0, 0.0);
        EventWait::setTimeScale(0.5);
        QCOMPARE(EventWait::pauseScale(), 0.5);
    }

    void pauseScaledToNothingStillRunsPendingEvents()
    {
        // Time-outs in real time, pauses taken away: the nominal pause is
        // short enough that a pause wrongly taken costs a few seconds and
        // shows as a failed check, not as a ctest time-out.
        ScopedTimeScale noPauses(1.0, 0.0);
        constexpr qint64 nominalPauseMs = 5'000;
        bool fired = false;
        QMetaObject::invokeMethod(
            this, [&] { fired = true; }, Qt::QueuedConnection);
        QElapsedTimer clock;
        clock.start();
        EventWait::delay(nominalPauseMs);
        QVERIFY(fired);
        QVERIFY2(clock.elapsed() < nominalPauseMs,
                 "the pause was taken although pauses are scaled to nothing");
    }

    void timeScaleRestored()
    {
        const double before = EventWait::timeScale();
        const double pausesBefore = EventWait::pauseScale();
        {
            ScopedTimeScale s(0.5, 0.0);
            QCOMPARE(EventWait::timeScale(), 0.5);
            QCOMPARE(EventWait::pauseScale(), 0.0);
        }
        QCOMPARE(EventWait::timeScale(), before);
        QCOMPARE(EventWait::pauseScale(), pausesBefore);
    }
};

QTEST_GUILESS_MAIN(TestEventWait)
#include "tst_EventWait.moc"
