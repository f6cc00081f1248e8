/*
 * Drives the run's link routines through RunRig against FakeLink. FakeLink records each call as
 * text such as "query:CMD@5", where the number is the time-out passed, and answers queries from a
 * queue in which nullopt stands for a time-out. Dialog answers are queued on the rig's dialogs,
 * and the run state's flags (TimeoutPromptOn, LastScreen, StopRequested, TerminatedByError) decide
 * whether a transfer prompts, reselects a screen or throws TestAbortError. init shortens
 * EventWait's waits for every test, and cleanup restores them.
 */
#include "FakeLink.h"
#include "RunRig.h"

#include "Orvel/testprogram/run/TestAbortError.h"
#include "common/EventWait.h"

#include <QtTest>

using namespace vesk;
using namespace vesk::test;

// The link routines against a scripted link: the time-out loop, the answers
// to a time-out, the address rule, opening and closing, and the two events.
class tst_OmbusControl : public QObject {
    Q_OBJECT

    struct Linked : RunRig {
        // The state's LinkControl and the link's connection point at the same fake, so whatever
        // the run or the link does shows in fake.calls.
        FakeLink fake;
        Linked()
        {
            state.LinkControl = &fake;
            link.connectLink(fake);
        }
    };

private slots:
    // A scale of 0.001 makes each wait a thousandth as long, so time-out loops finish quickly;
    // cleanup puts it back to 1.0 for whatever runs next.
    void init() { EventWait::setTimeScale(0.001); }
    void cleanup() { EventWait::setTimeScale(1.0); }

    void noInstrumentSendsNothing();
    void sendCommandTimeOut();
    void readMeasurement_data();
    void readMeasurement();
    void answerThatIsNoNumber();
    void retryReselectsTheScreen();
    void abortAnswerStopsTheRun();
    void valueListIgnoreEmptiesEverySlot();
    void valueListAndResponse();
    void openAndClose();
    void failedOpen_data();
    void failedOpen();
    void errorNotice();
    void stopRequestedDuringATransfer();
    void aLinkThatFailsEveryCallIsToldOnce();
    void theRunsStopReachesItsLink();
};

// An instrument address of -1 still lets the port open, but every transfer and notice is skipped:
// outputs keep their old values, no call reaches the fake and no dialog appears.
void tst_OmbusControl::noInstrumentSendsNothing()
{
    Linked rig;
    rig.fake.setInstrumentAddress(-1);
    rig.link.OpenTestSet();
    QCOMPARE(rig.state.PortOpen, VbTrue);
    rig.link.SendCommand(QStringLiteral("*RST"));
    double value = 12.5;
    rig.link.ReadMeasurement(QStringLiteral("MEAS?"), value, 5, 1);
    QString response = QStringLiteral("old");
    rig.link.ReadResponse(QStringLiteral("*IDN?"), response);
    rig.link.SelectDisplay(QStringLiteral("CCNT"));
    rig.link.TestSetErrorNotice(QStringLiteral("bad"));
    QCOMPARE(rig.fake.calls, QStringList());
    QCOMPARE(value, 12.5);
    QCOMPARE(response, QStringLiteral("old"));
    QCOMPARE(rig.dialogs.messages(), QStringList());
    QCOMPARE(rig.state.TerminatedByError, VbFalse);
}

// A time-out with the prompt off clears the device and sets LinkTimedOut. The fake's time-out
// reads 3.0 afterwards, whatever SendCommand used, which was the default of 10.
void tst_OmbusControl::sendCommandTimeOut()
{
    Linked rig;
    rig.fake.timeOutCommands << QStringLiteral("CDMA:CALL:END");
    rig.link.SendCommand(QStringLiteral("CDMA:CALL:END"));
    QCOMPARE(rig.fake.calls, (QStringList{"send:CDMA:CALL:END@10", "clear"}));
    QCOMPARE(rig.fake.TimeoutValue(), 3.0);
    QCOMPARE(rig.state.LinkTimedOut, VbTrue);
    QCOMPARE(rig.dialogs.messages(), QStringList()); // the prompt is off
}

// Each row gives the queued answers, the scale, the expected value and the expected calls. "1000"
// × 0.001 = 1.0. Only the field before ';' is read. A time-out is followed by one DISP? query, and
// the value then becomes NoMeasurementValue, which is never multiplied by the scale.
void tst_OmbusControl::readMeasurement_data()
{
    QTest::addColumn<QList<std::optional<QString>>>("answers");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("calls");

    using Answers = QList<std::optional<QString>>;
    const double none = VeskUtils::NoMeasurementValue;
    QTest::newRow("scaled") << Answers{"1000"} << 0.001 << 1.0 << QStringList{"query:AFAN:FREQ?@5"};
    QTest::newRow("first field") << Answers{"-12.5;3,4"} << 1.0 << -12.5 << QStringList{"query:AFAN:FREQ?@5"};
    QTest::newRow("time-out: one screen query, unscaled")
        << Answers{std::nullopt, "CCNT"} << 0.001 << none
        << QStringList{"query:AFAN:FREQ?@5", "query:DISP?@5"};
    QTest::newRow("no value is not scaled")
        << Answers{"9.91E+37"} << 0.001 << none << QStringList{"query:AFAN:FREQ?@5"};
    // These readings are handled like a time-out: the screen is queried and the value becomes
    // NoMeasurementValue.
    QTest::newRow("bad integer reading ignored")
        << Answers{"2147483647", "CCNT"} << 1.0 << none << QStringList{"query:AFAN:FREQ?@5", "query:DISP?@5"};
    QTest::newRow("overflow ignored") << Answers{"1.7971E+308", "CCNT"} << 1.0 << none
                                      << QStringList{"query:AFAN:FREQ?@5", "query:DISP?@5"};
}

// QTEST compares against the column of that name. The 5 passed shows as "@5" in each call, and the
// fake's time-out is 3.0 again afterwards.
void tst_OmbusControl::readMeasurement()
{
    QFETCH(QList<std::optional<QString>>, answers);
    QFETCH(double, scale);
    Linked rig;
    for (const auto &answer : answers)
        rig.fake.answers.enqueue(answer);
    double value = 0;
    rig.link.ReadMeasurement(QStringLiteral("AFAN:FREQ?"), value, 5, scale);
    QTEST(value, "value");
    QTEST(rig.fake.calls, "calls");
    QCOMPARE(rig.fake.TimeoutValue(), 3.0);
}

// An answer with no number in front raises AppError instead of being handled like a time-out.
void tst_OmbusControl::answerThatIsNoNumber()
{
    Linked rig;
    rig.fake.answers << QStringLiteral("OVER");
    double value = 1;
    QVERIFY_THROWS_EXCEPTION(AppError, rig.link.ReadMeasurement(QStringLiteral("MEAS?"), value, 5, 1));
}

// With the prompt on, each time-out asks Abort/Retry/Ignore and queries the screen. When the
// screen (DUPLEX) differs from LastScreen, "DISP CCNT" is sent before the retry; when it matches,
// the query is simply repeated. The third answer, Ignore, leaves NoMeasurementValue. That gives
// three dialogs and seven calls.
void tst_OmbusControl::retryReselectsTheScreen()
{
    Linked rig;
    rig.state.TimeoutPromptOn = VbTrue;
    rig.state.LastScreen = QStringLiteral("CCNT");
    rig.dialogs.answerMessage(Dialogs::Answer::Retry);
    rig.dialogs.answerMessage(Dialogs::Answer::Retry);
    rig.dialogs.answerMessage(Dialogs::Answer::Ignore);
    rig.fake.answers << std::nullopt << QStringLiteral("DUPLEX") // other screen: select CCNT again
                     << std::nullopt << QStringLiteral("CCNT")   // right screen: nothing selected
                     << std::nullopt << QStringLiteral("CCNT");
    double value = 0;
    rig.link.ReadMeasurement(QStringLiteral("MEAS?"), value, 2, 1);
    QCOMPARE(value, VeskUtils::NoMeasurementValue);
    QCOMPARE(rig.fake.calls,
             (QStringList{"query:MEAS?@2", "query:DISP?@2", "send:DISP CCNT@2", "query:MEAS?@2",
                          "query:DISP?@2", "query:MEAS?@2", "query:DISP?@2"}));
    QCOMPARE(rig.dialogs.messages().size(), 3);
    QCOMPARE(rig.dialogs.asked().first().buttons, Dialogs::Buttons::AbortRetryIgnore);
}

// Answering Abort throws TestAbortError and sets TerminatedByError, and the fake's time-out is
// left at the 10 the command used instead of going back to 3.0.
void tst_OmbusControl::abortAnswerStopsTheRun()
{
    Linked rig;
    rig.state.TimeoutPromptOn = VbTrue;
    rig.dialogs.answerMessage(Dialogs::Answer::Abort);
    rig.fake.timeOutCommands << QStringLiteral("*RST");
    QVERIFY_THROWS_EXCEPTION(TestAbortError, rig.link.SendCommand(QStringLiteral("*RST")));
    QCOMPARE(rig.state.TerminatedByError, VbTrue);
    QCOMPARE(rig.fake.TimeoutValue(), 10.0);
}

// A timed-out value list empties slots 0 to 9, and the slots from 10 on keep their old text.
void tst_OmbusControl::valueListIgnoreEmptiesEverySlot()
{
    Linked rig;
    QStringList values(12, QStringLiteral("old"));
    rig.fake.answers << std::nullopt;
    rig.link.ReadValueList(QStringLiteral("*OPT?"), values);
    QCOMPARE(values.mid(0, 10), QStringList(10, QString()));
    QCOMPARE(values.mid(10), QStringList(2, QStringLiteral("old")));
}

// The answer is split at commas and at ';' into the list's slots, while ReadResponse keeps only
// the first field, "ZR". Both use the default time-out of 10.
void tst_OmbusControl::valueListAndResponse()
{
    Linked rig;
    QStringList values;
    rig.fake.answers << QStringLiteral("ZR,7361,US1;A.01") << QStringLiteral("ZR,7361");
    rig.link.ReadValueList(QStringLiteral("*IDN?"), values);
    QCOMPARE(values.mid(0, 4), (QStringList{"ZR", "7361", "US1", "A.01"}));
    QString response;
    rig.link.ReadResponse(QStringLiteral("*IDN?"), response);
    QCOMPARE(response, QStringLiteral("ZR"));
    QCOMPARE(rig.fake.calls, (QStringList{"query:*IDN?@10", "query:*IDN?@10"}));
}

// Only one "close" reaches the fake: closing before the port is open and closing a second time add
// none.
void tst_OmbusControl::openAndClose()
{
    Linked rig;
    rig.link.CloseTestSet(); // not open: nothing
    rig.link.OpenTestSet();
    QCOMPARE(rig.state.PortOpen, VbTrue);
    rig.link.CloseTestSet();
    rig.link.CloseTestSet();
    QCOMPARE(rig.fake.calls, (QStringList{"open", "clear", "clear", "close"}));
    QCOMPARE(rig.state.PortOpen, VbFalse);
}

void tst_OmbusControl::failedOpen_data()
{
    QTest::addColumn<bool>("linkReported");
    QTest::newRow("told by the run") << false;
    QTest::newRow("told by the link") << true;
}

// A failed open leaves the port closed, sets TerminatedByError and throws. The message appears
// only when TerminatedByError was not already set by the link, so the operator is told once.
void tst_OmbusControl::failedOpen()
{
    QFETCH(bool, linkReported);
    Linked rig;
    rig.fake.openSucceeds = false;
    if (linkReported)
        rig.state.TerminatedByError = VbTrue; // the link's Error notice came first
    QVERIFY_THROWS_EXCEPTION(TestAbortError, rig.link.OpenTestSet());
    QCOMPARE(rig.state.PortOpen, VbFalse);
    QCOMPARE(rig.state.TerminatedByError, VbTrue);
    QCOMPARE(rig.dialogs.messages(),
             linkReported
                 ? QStringList()
                 : QStringList{QStringLiteral("Test Set port failed to open.  Testing will terminate.")});
}

// The link's error notice shows a critical message built from its text and marks the run as ended
// by an error.
void tst_OmbusControl::errorNotice()
{
    Linked rig;
    rig.fake.raiseError(QStringLiteral("Query INTERRUPTED"));
    QCOMPARE(
        rig.dialogs.messages(),
        QStringList{QStringLiteral("Error from the Test Set. Query INTERRUPTED. Testing will terminate.")});
    QCOMPARE(rig.dialogs.asked().first().icon, Dialogs::Icon::Critical);
    QCOMPARE(rig.state.TerminatedByError, VbTrue);
    // The run stops at the next transfer's check.
    QVERIFY_THROWS_EXCEPTION(TestAbortError, rig.link.SendCommand(QStringLiteral("*CLS")));
}

// The query is still sent, and the stop check after it throws. TerminatedByError stays false,
// which tells an operator's stop apart from an error.
void tst_OmbusControl::stopRequestedDuringATransfer()
{
    Linked rig;
    rig.state.StopRequested = VbTrue;
    QString response;
    QVERIFY_THROWS_EXCEPTION(TestAbortError, rig.link.ReadResponse(QStringLiteral("*IDN?"), response));
    QCOMPARE(rig.fake.calls, QStringList{"query:*IDN?@10"});
    QCOMPARE(rig.state.TerminatedByError, VbFalse);
}

// A line that went away fails every call after it, the closing's too: the
// operator hears of it once, and the run ends at the failed transfer.
void tst_OmbusControl::aLinkThatFailsEveryCallIsToldOnce()
{
    Linked rig;
    rig.link.OpenTestSet();
    // From here on, every call on the fake fails with this text, including the calls CloseTestSet
    // makes.
    rig.fake.failure = QStringLiteral("The line went away");

    QVERIFY_THROWS_EXCEPTION(TestAbortError, rig.link.SendCommand(QStringLiteral("*CLS")));
    // Closing after the failure does not throw, closes the port once and adds no second message.
    rig.link.CloseTestSet();

    QCOMPARE(
        rig.dialogs.messages(),
        QStringList{QStringLiteral("Error from the Test Set. The line went away. Testing will terminate.")});
    QVERIFY(!rig.fake.PortOpened());
    QCOMPARE(rig.fake.closes, 1);
    // The next run that uses the link tells its own first failure again.
    rig.state.TerminatedByError = VbFalse;
    rig.fake.failure.clear();
    rig.link.OpenTestSet();
    rig.fake.raiseError(QStringLiteral("Hardware missing"));
    QCOMPARE(rig.dialogs.messages().size(), 2);
}

// The link's waits end on what ends the run at its next check, and only
// while the run uses the link.
void tst_OmbusControl::theRunsStopReachesItsLink()
{
    // fake.stopRequested follows StopRequested or TerminatedByError, but only between OpenTestSet
    // and CloseTestSet.
    Linked rig;
    rig.state.StopRequested = VbTrue;
    QVERIFY(!rig.fake.stopRequested());
    rig.link.OpenTestSet();
    QVERIFY(rig.fake.stopRequested());
    rig.state.StopRequested = VbFalse;
    QVERIFY(!rig.fake.stopRequested());
    rig.state.TerminatedByError = VbTrue;
    QVERIFY(rig.fake.stopRequested());
    rig.link.CloseTestSet();
    QVERIFY(!rig.fake.stopRequested());
}

QTEST_MAIN(tst_OmbusControl)
#include "tst_OmbusControl.moc"
