#include "ConverterHarness.h"
#include "ExecGeneral/LinkCommon/LinkDebugLog.h"
#include "common/EventWait.h"
#include "tests/common/PeerTiming.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vesk;

namespace {
// The converter set-up of an opening, up to and including the flow-control frames.
QByteArray openingBytes(const QByteArray &address, const QByteArray &flowFrames)
{
    return QByteArray("\r\r\r\r\r") + "I" + "EC;0\rH;0\rX;0\rTB;1\rTC;2\rEO;1\r" + "\x01\r" + "C;" + address +
           "\r" + "OA;" + address + ";TRIG:ABORT\r" + "OA;" + address + ";*CLS\r" + flowFrames + "OA;" +
           address + ";*IDN?\r" + "EN;" + address + "\r";
}
} // namespace

class TestOmbusSerial : public RealTimeoutsTest {
    Q_OBJECT

private slots:
    void queryWait_data()
    {
        QTest::addColumn<double>("timeoutValue");
        QTest::addColumn<qint64>("waitMs");

        QTest::newRow("3 s") << 3.0 << qint64(8000);
        QTest::newRow("10 s") << 10.0 << qint64(25000);
        QTest::newRow("29 s") << 29.0 << qint64(72000);
        QTest::newRow("30 s is not stretched") << 30.0 << qint64(30000);
        QTest::newRow("600 s") << 600.0 << qint64(600000);
        QTest::newRow("2.5 rounds to 2") << 2.5 << qint64(5000);
        QTest::newRow("3.5 rounds to 4") << 3.5 << qint64(10000);
        QTest::newRow("half a second is not for ever") << 0.5 << qint64(1250);
        QTest::newRow("zero is not for ever") << 0.0 << qint64(1);
        QTest::newRow("negative is not for ever") << -4.0 << qint64(1);
    }

    void queryWait()
    {
        QFETCH(double, timeoutValue);
        QFETCH(qint64, waitMs);
        QCOMPARE(OmbusSerial::queryWaitMs(timeoutValue), waitMs);
    }

    void addressText_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("text");
        QTest::newRow("5") << 5 << "05";
        QTest::newRow("14") << 14 << "14";
        QTest::newRow("0") << 0 << "00";
        QTest::newRow("30") << 30 << "30";
    }

    void addressText()
    {
        QFETCH(int, address);
        QFETCH(QString, text);
        QCOMPARE(OmbusSerial::addressText(qint16(address)), text);
    }

    void newLinkHasTheSerialDefaults()
    {
        OmbusSerial link;
        // The line settings stay the port's own until the host or a property
        // bag sets them.
        QCOMPARE(link.Settings(), QStringLiteral("9600,n,8,1"));
        QCOMPARE(link.Handshaking(), 0);
        QCOMPARE(int(link.OmbusPort()), 1);
        QCOMPARE(int(link.InstrumentAddress()), 14);
        QCOMPARE(link.devicePath(), QStringLiteral("/dev/ttyS0"));
        link.ReadProperties({});
        QCOMPARE(link.Settings(), QStringLiteral("19200,n,8,1"));
        QCOMPARE(link.Handshaking(), 2);
    }

    void propertyBagRoundTrip()
    {
        OmbusSerial link;
        link.ReadProperties({});
        QVariantMap bag = link.WriteProperties();
        QCOMPARE(bag.value(QStringLiteral("OmbusPort")).toInt(), 1);
        QCOMPARE(bag.value(QStringLiteral("Settings")).toString(), QStringLiteral("19200,n,8,1"));
        QCOMPARE(bag.value(QStringLiteral("Handshaking")).toInt(), 2);
        QCOMPARE(bag.value(QStringLiteral("ErrorMessage")).toString(), QStringLiteral("0"));

        OmbusSerial stored;
        stored.ReadProperties({{QStringLiteral("OmbusPort"), 3},
                               {QStringLiteral("TimeoutValue"), 10.0},
                               {QStringLiteral("Settings"), QStringLiteral("9600,n,8,1")},
                               {QStringLiteral("Handshaking"), 1}});
        QCOMPARE(int(stored.OmbusPort()), 3);
        QCOMPARE(stored.TimeoutValue(), 10.0);
        QCOMPARE(int(stored.InstrumentAddress()), 14); // absent: default
        QCOMPARE(stored.Settings(), QStringLiteral("9600,n,8,1"));
        QCOMPARE(stored.Handshaking(), 1);
        QCOMPARE(stored.ErrorMessage(), QStringLiteral("0"));

        OmbusSerial empty;
        empty.ReadProperties({});
        QCOMPARE(empty.WriteProperties(), bag);
    }

    void openingSequenceByteForByte_data()
    {
        QTest::addColumn<int>("handshaking");
        QTest::addColumn<QByteArray>("flowFrames");
        QTest::newRow("0 none") << 0 << QByteArray("H;0\rX;0\r");
        QTest::newRow("1 XON/XOFF") << 1 << QByteArray("H;0\rX;1\r");
        QTest::newRow("2 RTS/CTS") << 2 << QByteArray("H;1\rX;0\r");
    }

    void openingSequenceByteForByte()
    {
        QFETCH(int, handshaking);
        QFETCH(QByteArray, flowFrames);
        ConverterHarness harness;
        QVERIFY2(harness.started(), qPrintable(harness.startError()));
        harness.serial().setHandshaking(handshaking);
        QSignalSpy errors(&harness.serial(), &LinkControl::Error);

        QVERIFY(harness.open());

        QCOMPARE(harness.converter().rawReceived(), openingBytes("14", flowFrames));
        QVERIFY(harness.converter().baudLearned());
        QCOMPARE(harness.serial().Handshaking(), handshaking); // restored after the set-up
        QVERIFY(harness.serial().PortOpened());
        QCOMPARE(errors.size(), 0);
    }

    void handshakingDuringTheOpeningIsTheHostsSetting()
    {
        ConverterHarness harness;
        harness.serial().setHandshaking(1);
        QVariantMap savedMeanwhile;
        // While the converter learns the baud rate the host saves its
        // properties, then chooses another handshaking.
        QTimer::singleShot(0, this, [&] {
            savedMeanwhile = harness.serial().WriteProperties();
            harness.serial().setHandshaking(0);
        });

        QVERIFY(harness.open());

        QCOMPARE(savedMeanwhile.value(QStringLiteral("Handshaking")).toInt(), 1);
        QCOMPARE(harness.serial().Handshaking(), 0);
        QCOMPARE(harness.converter().rawReceived(), openingBytes("14", "H;0\rX;0\r"));
    }

    void handshakingThePortCannotDoIsRefused_data()
    {
        QTest::addColumn<int>("handshaking");
        QTest::newRow("3 both at once") << 3;
        QTest::newRow("4") << 4;
        QTest::newRow("-1") << -1;
    }

    void handshakingThePortCannotDoIsRefused()
    {
        QFETCH(int, handshaking);
        OmbusSerial link;
        link.setHandshaking(1);
        QSignalSpy errors(&link, &LinkControl::Error);
        link.setHandshaking(handshaking);
        QCOMPARE(link.Handshaking(), 1);
        QCOMPARE(errors.size(), 1);
        QVERIFY(link.ErrorMessage().contains(QStringLiteral("Handshaking")));
    }

    void settingsAreCheckedBeforeTheyReachThePort()
    {
        OmbusSerial link;
        link.setSettings(QStringLiteral("9600,n,8,1"));
        QCOMPARE(link.Settings(), QStringLiteral("9600,n,8,1"));
        QSignalSpy errors(&link, &LinkControl::Error);
        link.setSettings(QStringLiteral("9600,x,8,1"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(link.Settings(), QStringLiteral("9600,n,8,1"));
    }

    void addressFiveIsSentAsTwoDigits()
    {
        ConverterHarness harness(5);
        QVERIFY(harness.open());
        harness.converter().clearRawReceived();
        harness.serial().Output(QStringLiteral("*CLS"));
        harness.serial().DeviceClear();
        const QVariant idn = harness.serial().Enter(QStringLiteral("*IDN?"));
        QCOMPARE(harness.converter().rawReceived(), QByteArray("OA;05;*CLS\rC;05\rOA;05;*IDN?\rEN;05\r"));
        QCOMPARE(idn.toString(), harness.testSet().identity());
    }

    void emptyCommandKeepsItsFrame()
    {
        // A plan step without a command text still goes out as a whole frame.
        ConverterHarness harness;
        QVERIFY(harness.open());
        harness.converter().clearRawReceived();
        harness.serial().Output(QString());
        harness.serial().OutputAndWait(QString(), 0);
        receivedAfterMarker(harness);
        QCOMPARE(harness.converter().rawReceived(), QByteArray("OA;14;\rOA;14;\rOA;14;*WAI\r"));
    }

    void failedOpeningDoesNotSilenceLaterTimeouts()
    {
        ConverterHarness harness;
        harness.testSet().faults().silent = true;
        {
            const test::ExpectTimeout fast;
            QVERIFY(!harness.open());
        }
        harness.testSet().faults().silent = false;
        QVERIFY(harness.open());
        harness.testSet().faults().silent = true;
        harness.serial().setTimeoutValue(1);
        QSignalSpy timeouts(&harness.serial(), &LinkControl::Timeout);
        {
            const test::ExpectTimeout fast;
            harness.serial().Enter(QStringLiteral("*IDN?"));
        }
        QCOMPARE(timeouts.size(), 1);
    }

    void queryTimeoutCleansUpAndRaisesOneTimeout()
    {
        ConverterHarness harness;
        QVERIFY(harness.open());
        harness.serial().setTimeoutValue(1);
        harness.testSet().faults().silent = true;
        harness.converter().clearRawReceived();
        QSignalSpy timeouts(&harness.serial(), &LinkControl::Timeout);
        QSignalSpy errors(&harness.serial(), &LinkControl::Error);
        // The clean-up frames must already be out when the handler runs.
        QByteArray seenByHandler;
        connect(&harness.serial(), &LinkControl::Timeout, this, [&] {
            test::waitReal([&] { return harness.converter().rawReceived().endsWith("TRIG:ABORT\r"); });
            seenByHandler = harness.converter().rawReceived();
        });

        QVariant answer;
        {
            const test::ExpectTimeout fast;
            answer = harness.serial().Enter(QStringLiteral("MEAS:VAL?"));
        }

        QCOMPARE(timeouts.size(), 1);
        QCOMPARE(errors.size(), 0);
        QCOMPARE(answer.toString(), QStringLiteral("9.91E+37"));
        QCOMPARE(seenByHandler, QByteArray("OA;14;MEAS:VAL?\rEN;14\r\x01\rC;14\rOA;14;TRIG:ABORT\r"));
        QCOMPARE(harness.serial().ErrorMessage(),
                 QStringLiteral("Timeout from serial query of information."));
    }

    void lateAnswerWithinTheWaitIsRead()
    {
        ConverterHarness harness;
        QVERIFY(harness.open());
        harness.serial().setTimeoutValue(10); // 25 s
        harness.testSet().faults().lateMs = 500;
        QSignalSpy timeouts(&harness.serial(), &LinkControl::Timeout);
        QCOMPARE(harness.serial().Enter(QStringLiteral("*IDN?")).toString(), harness.testSet().identity());
        QCOMPARE(timeouts.size(), 0);
    }

    void answersAreCut_data()
    {
        QTest::addColumn<QByteArray>("junk");
        QTest::addColumn<int>("nulAfter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("junk after CR") << QByteArray("junk\r") << -1 << "+1.5,+2.5";
        QTest::newRow("NUL inside") << QByteArray() << 4 << "+1.5";
        QTest::newRow("NUL first") << QByteArray() << 0 << "";
    }

    void answersAreCut()
    {
        QFETCH(QByteArray, junk);
        QFETCH(int, nulAfter);
        QFETCH(QString, expected);
        ConverterHarness harness;
        QVERIFY(harness.open());
        harness.testSet().setAnswer(QStringLiteral("MEASure:VALue?"), QStringLiteral("+1.5,+2.5"));
        harness.testSet().faults().junkAfterTerminator = junk;
        harness.testSet().faults().nulAfter = nulAfter;
        const QString answer = harness.serial().Enter(QStringLiteral("MEAS:VAL?")).toString();
        QCOMPARE(answer, expected.isEmpty() ? QStringLiteral("9.91E+37") : expected);
        // The junk is gone with the next read.
        harness.testSet().faults() = {};
        QCOMPARE(harness.serial().Enter(QStringLiteral("*IDN?")).toString(), harness.testSet().identity());
    }

    void queryOnAClosedPortIsReported()
    {
        ConverterHarness harness;
        QSignalSpy errors(&harness.serial(), &LinkControl::Error);
        QSignalSpy timeouts(&harness.serial(), &LinkControl::Timeout);
        QString value;
        harness.serial().Enter(QStringLiteral("*IDN?"), {&value});
        QCOMPARE(value, QStringLiteral("9.91E+37"));
        QVERIFY(harness.converter().rawReceived().isEmpty());
        QCOMPARE(timeouts.size(), 0);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Query of serial information failed."));
    }

    void converterPluggedInAgainOpensAtOnce()
    {
        ConverterHarness harness;
        QVERIFY(harness.open());
        harness.converter().stop();
        // The send that meets the lost port is the last thing before the new opening.
        harness.serial().Output(QStringLiteral("*CLS"));
        QVERIFY(harness.converter().start());
        harness.serial().setPortDevice(harness.converter().terminalPath());
        QSignalSpy errors(&harness.serial(), &LinkControl::Error);

        QVERIFY(harness.open());
        QCOMPARE(harness.serial().Enter(QStringLiteral("*IDN?")).toString(), harness.testSet().identity());
        QCOMPARE(errors.size(), 0);
    }

    void selfTestAndRevisionQuery()
    {
        ConverterHarness harness;
        QVERIFY(harness.open());
        harness.testSet().setIdentity(QStringLiteral("Maker,7361C,US1,A.07.01"));
        QCOMPARE(harness.serial().SelfTest(), QStringLiteral("0"));
        QCOMPARE(harness.serial().RevisionQuery(),
                 QStringLiteral("OCX Revision = 1.0.0 :: Instument FW = A.07.01"));
        harness.serial().ClosePort();
        // With the link failing there is no firmware to name.
        QCOMPARE(harness.serial().RevisionQuery(), QString());
    }

    void cleanupTimeoutOnlyForTheTimeoutStatus()
    {
        ConverterHarness harness;
        harness.serial().setModelessAllowed(false);
        QVERIFY(harness.open());
        QSignalSpy debug(&harness.serial(), &LinkControl::DebugInfo);
        harness.converter().clearRawReceived();
        harness.serial().CleanupTimeout(0);
        harness.serial().CleanupTimeout(LinkControl::TimeoutStatus);
        receivedAfterMarker(harness);
        QCOMPARE(harness.converter().rawReceived(), QByteArray("\x01\rC;14\rOA;14;TRIG:ABORT\rOA;14;*WAI\r"));
        // The time-out line goes out with the debug output off.
        QCOMPARE(debug.size(), 1);
        QCOMPARE(debug.at(0).at(0).toString(),
                 QStringLiteral("OmbusSerial1 : Timeout from serial query of information."));
    }

    void closePortClosesTheLine()
    {
        ConverterHarness harness;
        QVERIFY(harness.open());
        harness.serial().ClosePort();
        QVERIFY(!harness.serial().PortOpened());
        QSignalSpy errors(&harness.serial(), &LinkControl::Error);
        harness.serial().Output(QStringLiteral("*CLS"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Sending of serial information failed."));
    }

    void openingLinesReachTheDebugWindowInOrder()
    {
        LinkDebugLog &log = OmbusSerial::sharedDebugLog();
        log.clear();
        ConverterHarness harness;
        harness.serial().setEnableDebugInfo(true);
        QVERIFY(harness.open());
        QVERIFY(log.isShown());
        const QString name = QStringLiteral("OmbusSerial1");
        const QStringList expected = {
            name + QStringLiteral(" : *CLS"),
            name + QStringLiteral(" : Port opened to IO device @ port 1."),
            name + QStringLiteral(" : Auto baud sent to IO device."),
            name + QStringLiteral(" : Configuration sent to IO device."),
            name + QStringLiteral(" : TRIG:ABORT"),
            name + QStringLiteral(" : *CLS"),
            name + QStringLiteral(" : *IDN?"),
        };
        QCOMPARE(log.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), expected);
        harness.serial().setEnableDebugInfo(false);
        QVERIFY(!log.isShown());
    }

    void waitForInterruptPollsUntilTheBitIsSet()
    {
        int reads = 0; // outlives the test set, which counts into it
        ConverterHarness harness;
        QVERIFY(harness.open());
        harness.testSet().setServiceRequest(true);
        // The bit is set at the third read: two service requests are needed.
        harness.testSet().addCommand(QStringLiteral("STATus:OPERation:CONDition?"), [&](const sim::ScpiCommand
                                                                                            &) {
            ++reads;
            return sim::SimTestSet::Outcome{reads >= 3 ? QStringLiteral("+64") : QStringLiteral("+0"), {}};
        });
        QSignalSpy timeouts(&harness.serial(), &LinkControl::Timeout);
        harness.converter().clearRawReceived();

        harness.serial().WaitForInterrupt(QStringLiteral("STAT:OPER:COND?"), 64, 30);

        QCOMPARE(timeouts.size(), 0);
        QCOMPARE(harness.serial().StatusRegVal(), 64);
        QCOMPARE(reads, 3);
        QVERIFY(harness.converter().rawReceived().contains("SQ\r"));
        QCOMPARE(receivedAfterMarker(harness).last(), QStringLiteral("STAT:OPER:ENAB 0;*SRE 0;*CLS"));
    }

    void waitForInterruptWithoutServiceRequestTimesOut()
    {
        ConverterHarness harness;
        QVERIFY(harness.open());
        harness.testSet().setAnswer(QStringLiteral("STATus:OPERation:CONDition?"), QStringLiteral("+0"));
        QSignalSpy timeouts(&harness.serial(), &LinkControl::Timeout);
        QSignalSpy errors(&harness.serial(), &LinkControl::Error);

        harness.serial().WaitForInterrupt(QStringLiteral("STAT:OPER:COND?"), 64, 2);

        QCOMPARE(timeouts.size(), 1);
        QCOMPARE(errors.size(), 0);
        QVERIFY(harness.converter().rawReceived().count("SQ\r") >= 2);
        QCOMPARE(receivedAfterMarker(harness).mid(0).filter(QStringLiteral("CALLP")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestOmbusSerial)
#include "tst_OmbusSerial.moc"
