#include "PlinketHarness.h"
#include "common/EventWait.h"
#include "tests/common/PeerTiming.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vesk;

namespace {
// Everything the test set received, once the link's last line has arrived
// (a marker line is sent and waited for, then cut off again).
QByteArray rawAfterMarker(PlinketHarness &h)
{
    const QByteArray marker("*WAI\r\n");
    h.link().Output(QStringLiteral("*WAI"));
    if (!test::waitReal([&] { return h.frontEnd().rawReceived().endsWith(marker); }))
        qWarning("the marker line never reached the test set");
    QByteArray raw = h.frontEnd().rawReceived();
    if (raw.endsWith(marker))
        raw.chop(marker.size());
    return raw;
}
} // namespace

class TestPlinket : public RealTimeoutsTest {
    Q_OBJECT

private slots:
    void defaults()
    {
        Plinket link;
        QCOMPARE(int(link.SerialPort()), 1);
        QCOMPARE(int(link.InstrumentAddress()), 1);
        QCOMPARE(link.TimeoutValue(), 3.0);
        QCOMPARE(link.devicePath(), QStringLiteral("/dev/ttyS0"));
        link.ReadProperties({});
        QCOMPARE(link.Settings(), QStringLiteral("9600,n,8,1"));
        QCOMPARE(link.Handshaking(), 2);
        QCOMPARE(int(link.SerialPort()), 1);
        QCOMPARE(int(link.InstrumentAddress()), 1);
        const QVariantMap bag = link.WriteProperties();
        QVERIFY(bag.contains(QStringLiteral("SerialPort")));
        QVERIFY(!bag.contains(QStringLiteral("OmbusPort")));
    }

    void waitSlices_data()
    {
        QTest::addColumn<double>("timeoutValue");
        QTest::addColumn<QList<qint64>>("slices");
        QTest::newRow("3 s, not stretched") << 3.0 << QList<qint64>{3000};
        QTest::newRow("10 s") << 10.0 << QList<qint64>{10000};
        QTest::newRow("120 s in 50/50/20") << 120.0 << QList<qint64>{50000, 50000, 20000};
        QTest::newRow("100 s") << 100.0 << QList<qint64>{50000, 50000};
        QTest::newRow("halves to even") << 2.5 << QList<qint64>{2000};
        QTest::newRow("half a second is not for ever") << 0.5 << QList<qint64>{500};
        QTest::newRow("zero is not for ever") << 0.0 << QList<qint64>{1};
    }
    void waitSlices()
    {
        QFETCH(double, timeoutValue);
        QFETCH(QList<qint64>, slices);
        QCOMPARE(Plinket::waitSlices(timeoutValue), slices);
    }

    void openingSendsAbortClearAndIdentification()
    {
        PlinketHarness h;
        QVERIFY2(h.started(), qPrintable(h.startError()));
        QSignalSpy errors(&h.link(), &LinkControl::Error);
        QVERIFY(h.open());
        QVERIFY(h.link().PortOpened());
        QCOMPARE(rawAfterMarker(h), QByteArray("TRIG:ABORT\r\n*CLS\r\n*IDN?\r\n"));
        QCOMPARE(errors.size(), 0);
    }

    void openingWritesItsDebugLinesInOrder()
    {
        PlinketHarness h;
        h.link().setModelessAllowed(false);
        h.link().setEnableDebugInfo(true);
        QSignalSpy debug(&h.link(), &LinkControl::DebugInfo);
        QVERIFY(h.open());
        QStringList lines;
        for (const QList<QVariant> &signal : debug)
            lines << signal.first().toString();
        const QStringList opening{QStringLiteral("Plinket1 : Port opened to IO device @ port  1."),
                                  QStringLiteral("Plinket1 : TRIG:ABORT"), QStringLiteral("Plinket1 : *CLS"),
                                  QStringLiteral("Plinket1 : *IDN?")};
        qsizetype at = 0;
        for (const QString &line : opening) {
            at = lines.indexOf(line, at);
            QVERIFY2(at >= 0, qPrintable(line + QStringLiteral(" not in order in:\n") + lines.join(u'\n')));
        }
    }

    void linesEndInCrLfAndNothingElseIsWritten()
    {
        PlinketHarness h;
        QVERIFY(h.open());
        h.frontEnd().clearRawReceived();
        h.link().Output(QStringLiteral("*RST"));
        h.link().DeviceClear();
        h.link().CleanupInterrupt();
        QVariantList points(3, QStringLiteral("old"));
        h.link().EnterArray(QStringLiteral("TRAC?"), points);
        h.link().WaitForInterrupt(QStringLiteral("STAT:OPER?"), 16, 5);
        QCOMPARE(h.link().SelfTest(), QStringLiteral("Self Test not implemented in W4517A GSM Tester."));
        QCOMPARE(rawAfterMarker(h), QByteArray("*RST\r\n*SRE 0;*CLS\r\n"));
        QCOMPARE(points, QVariantList(3, QStringLiteral("old")));
        QCOMPARE(int(h.link().StatusRegVal()), 0);
    }

    void selfTestOnAClosedPort()
    {
        Plinket link;
        QSignalSpy errors(&link, &LinkControl::Error);
        QCOMPARE(link.SelfTest(), QStringLiteral("Self Test not implemented in W4517A GSM Tester."));
        QCOMPARE(errors.size(), 0);
    }

    void revisionQuery_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("revision");
        QTest::newRow("four fields") << "Maker,W4517A,US1,B.01.02" << false
                                     << "OCX Revision = 0 :: Instument FW = B.01.02";
        QTest::newRow("no comma") << "W4517A" << false << "OCX Revision = 0 :: Instument FW = ";
        QTest::newRow("no answer") << "Maker,W4517A,US1,B.01.02" << true << "";
    }
    void revisionQuery()
    {
        QFETCH(QString, identity);
        QFETCH(bool, silent);
        QFETCH(QString, revision);
        PlinketHarness h;
        QVERIFY(h.open());
        // Short only where no answer comes: an answer must not race a short wait.
        if (silent)
            h.link().setTimeoutValue(1);
        h.testSet().setIdentity(identity);
        h.testSet().faults().silent = silent;
        QCOMPARE(h.link().RevisionQuery(), revision);
    }

    void answerIsCompleteOnlyAtCrLf()
    {
        PlinketHarness h;
        QVERIFY(h.open());
        h.link().setTimeoutValue(1);
        QSignalSpy timeouts(&h.link(), &LinkControl::Timeout);
        // A CR alone does not end the answer.
        QTimer::singleShot(0, &h.frontEnd(), [&] { h.frontEnd().sendRaw("1.25\r"); });
        QCOMPARE(h.plinket().Retrieve().toString(), QStringLiteral("9.91E+37"));
        QCOMPARE(timeouts.size(), 1);
        // Pieces of a line are collected until CR LF; the answer is cut at its first CR.
        QTimer::singleShot(0, &h.frontEnd(), [&] { h.frontEnd().sendRaw("2.5"); });
        QTimer::singleShot(1, &h.frontEnd(), [&] { h.frontEnd().sendRaw("0\rjunk"); });
        QTimer::singleShot(2, &h.frontEnd(), [&] { h.frontEnd().sendRaw("\r\n"); });
        h.link().setTimeoutValue(20);
        QCOMPARE(h.plinket().Retrieve().toString(), QStringLiteral("2.50"));
        QCOMPARE(timeouts.size(), 1);
    }

    void retrieveReadsTheNextLine()
    {
        PlinketHarness h;
        QVERIFY(h.open());
        // A line that arrived before the call is not the next line.
        h.frontEnd().sendRaw("STALE\r\n");
        QTimer::singleShot(0, &h.frontEnd(), [&] { h.frontEnd().sendRaw("1.25\r\n"); });
        QString result = QStringLiteral("old");
        const QVariant returned = h.plinket().Retrieve(&result);
        QVERIFY(!returned.isValid());
        QCOMPARE(result, QStringLiteral("1.25"));
        QCOMPARE(int(h.link().ItemsReceived()), 1);
    }

    void retrieveWithNothingComingTimesOut()
    {
        PlinketHarness h;
        QVERIFY(h.open());
        h.link().setTimeoutValue(2);
        h.frontEnd().clearRawReceived();
        QSignalSpy timeouts(&h.link(), &LinkControl::Timeout);
        QSignalSpy errors(&h.link(), &LinkControl::Error);
        {
            const test::ExpectTimeout fast;
            QCOMPARE(h.plinket().Retrieve().toString(), QStringLiteral("9.91E+37"));
        }
        QCOMPARE(timeouts.size(), 1);
        QCOMPARE(errors.size(), 0);
        QCOMPARE(h.link().ErrorMessage(), QStringLiteral("Timeout from serial query of information."));
        // The clean-up after the time-out aborts the trigger.
        QCOMPARE(rawAfterMarker(h), QByteArray("TRIG:ABORT\r\n"));
    }

    void staleInputIsNotTheNextAnswer()
    {
        PlinketHarness h;
        QVERIFY(h.open());
        h.testSet().setIdentity(QStringLiteral("Maker,W4517A,US1,B.01.02"));
        h.frontEnd().sendRaw("LATE,ANSWER\r\n");
        QCOMPARE(h.link().Enter(QStringLiteral("*IDN?")).toString(),
                 QStringLiteral("Maker,W4517A,US1,B.01.02"));
    }

    void longWaitRunsInSlicesToOneTimeout()
    {
        PlinketHarness h;
        QVERIFY(h.open());
        ScopedTimeScale veryFast(0.0001); // 120 s become 12 ms
        h.link().setTimeoutValue(120);
        h.link().setModelessAllowed(false);
        h.testSet().faults().silent = true;
        QSignalSpy timeouts(&h.link(), &LinkControl::Timeout);
        QSignalSpy debug(&h.link(), &LinkControl::DebugInfo);
        QCOMPARE(h.link().Enter(QStringLiteral("MEAS:VAL?")).toString(), QStringLiteral("9.91E+37"));
        QCOMPARE(timeouts.size(), 1);
        // The time-out line goes out even with the debug output off.
        QCOMPARE(debug.size(), 1);
        QCOMPARE(debug.first().first().toString(),
                 QStringLiteral("Plinket1 : Timeout from serial query of information."));
    }

    void unsupportedSettingsAreRefused()
    {
        Plinket link;
        QSignalSpy errors(&link, &LinkControl::Error);
        link.setHandshaking(3);
        link.setSettings(QStringLiteral("fast"));
        QCOMPARE(errors.size(), 2);
        link.setSettings(QStringLiteral("19200,e,7,2"));
        link.setHandshaking(1);
        QCOMPARE(errors.size(), 2);
        QCOMPARE(link.Settings(), QStringLiteral("19200,e,7,2"));
        QCOMPARE(link.Handshaking(), 1);
    }

    void settingsTheOpenPortRefusesLeaveItAsItWas()
    {
        PlinketHarness h;
        QVERIFY(h.open());
        const QString before = h.plinket().Settings();
        QSignalSpy errors(&h.link(), &LinkControl::Error);
        QSignalSpy changes(&h.link(), &LinkControl::propertyChanged);
        // A pseudo-terminal takes the baud rate but no parity and no 7-bit
        // characters: the baud rate goes back too.
        h.plinket().setSettings(QStringLiteral("19200,e,7,1"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().first().toString().startsWith(
                     QStringLiteral("Settings '19200,e,7,1' cannot be used on this serial port: ")),
                 qPrintable(errors.first().first().toString()));
        QCOMPARE(h.link().ErrorMessage(), errors.first().first().toString());
        QVERIFY(!changes.contains(QVariantList{QStringLiteral("Settings")}));
        QCOMPARE(h.plinket().Settings(), before);
        QCOMPARE(h.link().Enter(QStringLiteral("*IDN?")).toString(), h.testSet().identity());
    }
};

QTEST_GUILESS_MAIN(TestPlinket)
#include "tst_Plinket.moc"
