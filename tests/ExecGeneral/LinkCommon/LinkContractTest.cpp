#include "LinkContractTest.h"

#include "ExecGeneral/LinkCommon/LinkControl.h"
#include "common/EventWait.h"
#include "tests/common/PeerTiming.h"
#include "tools/testset-sim/SimTestSet.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <memory>

namespace vesk {

namespace {
// Long enough for an answered query never to run out of time on a busy
// machine: the tests run with the links' real time-outs.
constexpr double AnsweredTimeoutSeconds = 20;
// For the queries that are meant to run out of time (scaled down as well).
constexpr double ShortTimeoutSeconds = 1;
} // namespace

void verifyOpeningWaits(const LinkHarnessFactory &makeHarness, double timeoutValue, qint64 waitMs,
                        double scale)
{
    {
        const test::RealTimeouts realTime;
        const std::unique_ptr<LinkHarness> harness = makeHarness();
        harness->link().setTimeoutValue(timeoutValue);
        // The answer is kept until the link has asked for it, so it comes while the link waits.
        harness->testSet().faults().withheld = true;
        QTimer release;
        QObject::connect(&release, &QTimer::timeout, [&] {
            if (harness->testSet().withheldCount() > 0)
                harness->testSet().releaseWithheld();
        });
        release.start(1);
        QSignalSpy errors(&harness->link(), &LinkControl::Error);
        QVERIFY2(harness->open(), "an answer that came while the opening waited was not taken");
        QCOMPARE(errors.size(), 0);
    }

    const std::unique_ptr<LinkHarness> harness = makeHarness();
    harness->link().setTimeoutValue(timeoutValue);
    // The answer leaves half a second of real time after the wait's end, from a
    // timer of this thread: it runs only when the link lets events run, and
    // once its deadline has passed the link takes only what it has already
    // read, so a machine that wakes the link late cannot make it count. (The
    // half second covers a coarse timer firing up to 5% early.)
    constexpr double MissedAnswerAfterMs = 500;
    harness->testSet().faults().lateMs = waitMs + qint64(std::ceil(MissedAnswerAfterMs / scale));
    QSignalSpy timeouts(&harness->link(), &LinkControl::Timeout);
    QSignalSpy errors(&harness->link(), &LinkControl::Error);
    const test::ExpectTimeout fast(scale);
    QElapsedTimer clock;
    clock.start();

    QVERIFY2(!harness->open(), "an answer that came after the opening's wait was taken");

    // The wait's deadline started after the clock, and a deadline never ends early.
    const qint64 took = clock.elapsed();
    QVERIFY2(took >= EventWait::scaled(waitMs),
             qPrintable(QStringLiteral("the opening gave up after %1 ms of a %2 ms wait")
                            .arg(took)
                            .arg(EventWait::scaled(waitMs))));
    QCOMPARE(timeouts.size(), 0);
    QCOMPARE(errors.size(), 1);
    QVERIFY(!harness->link().PortOpened());
}

QStringList receivedAfterMarker(LinkHarness &harness)
{
    const QString marker = QStringLiteral("*WAI");
    const qsizetype markersBefore = harness.testSet().received().count(marker);
    harness.link().Output(marker);
    const bool arrived =
        test::waitReal([&] { return harness.testSet().received().count(marker) > markersBefore; });
    if (!arrived)
        qWarning("the marker %s never reached the test set", qPrintable(marker));
    QStringList received = harness.testSet().received();
    if (!received.isEmpty() && received.last() == marker)
        received.removeLast();
    return received;
}

LinkContractTest::LinkContractTest(LinkHarnessFactory factory, QObject *parent)
    : QObject(parent), m_factory(std::move(factory))
{
}

LinkContractTest::~LinkContractTest() = default;

void LinkContractTest::init()
{
    // Real time-outs: every call here but the ones meant to run out of time
    // waits for the test set's answer. The pauses go.
    m_realTimeouts.emplace();
    m_harness = m_factory();
    m_harness->link().setTimeoutValue(AnsweredTimeoutSeconds);
    // The test set's own commands that these tests send.
    for (const char *pattern : {"RFGenerator:AMPLitude", "RFGenerator:FREQuency", "DISPlay", "OUTPut",
                                "LIST:FREQuency", "CONFigure:SRL"})
        m_harness->testSet().addCommand(QLatin1String(pattern),
                                        [](const sim::ScpiCommand &) { return sim::SimTestSet::Outcome{}; });
    QVERIFY(m_harness->open());
    // What the opening sent has arrived (the test set may run in a thread of
    // its own) before the transcript starts afresh.
    receivedAfterMarker(*m_harness);
    m_harness->testSet().clearTranscript();
}

void LinkContractTest::cleanup()
{
    if (m_harness)
        m_harness->link().ClosePort();
    m_harness.reset();
    m_realTimeouts.reset();
}

void LinkContractTest::enterSplitsTheAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<QStringList>("expected"); // slot texts after the call
    QTest::addColumn<int>("items");

    QTest::newRow("one slot keeps the whole answer") << "1.5;2,3" << 1 << QStringList{"1.5;2,3"} << 1;
    QTest::newRow("three fields, three slots")
        << "1.5;-2;3E+01" << 3 << QStringList{"1.5", "-2", "3E+01"} << 3;
    QTest::newRow("more fields than slots join the rest in the last")
        << "1,2,3,4" << 2 << QStringList{"1", "2,3,4"} << 2;
    QTest::newRow("fewer fields than slots leave the rest as they were")
        << "7,8" << 4 << QStringList{"7", "8", "old", "old"} << 2;
    QTest::newRow("fields are not trimmed") << " a , b" << 2 << QStringList{" a ", " b"} << 2;
    QTest::newRow("ten slots as the run reads lists")
        << "1,2,3" << 10 << QStringList{"1", "2", "3", "old", "old", "old", "old", "old", "old", "old"} << 3;
}

void LinkContractTest::enterSplitsTheAnswer()
{
    QFETCH(QString, answer);
    QFETCH(int, slotCount);
    QFETCH(QStringList, expected);
    QFETCH(int, items);

    m_harness->testSet().setAnswer(QStringLiteral("MEASure:VALue?"), answer);
    QList<QString> texts(slotCount, QStringLiteral("old"));
    QList<QString *> results;
    for (QString &text : texts)
        results << &text;

    const QVariant result = m_harness->link().Enter(QStringLiteral("MEAS:VAL?"), results);
    QVERIFY(!result.isValid()); // Empty when slots are given
    QCOMPARE(texts, expected);
    QCOMPARE(int(m_harness->link().ItemsReceived()), items);
}

void LinkContractTest::enterWithoutSlotsReturnsTheAnswer()
{
    m_harness->testSet().setIdentity(QStringLiteral("Maker,7361C,US123,A.02.05"));
    const QVariant result = m_harness->link().Enter(QStringLiteral("*IDN?"));
    QCOMPARE(result.toString(), QStringLiteral("Maker,7361C,US123,A.02.05"));
    QCOMPARE(int(m_harness->link().ItemsReceived()), 1);
}

void LinkContractTest::emptyAnswerReadsAsNoMeasurement()
{
    m_harness->testSet().setAnswer(QStringLiteral("MEASure:VALue?"), QString());
    QString value = QStringLiteral("old");
    m_harness->link().Enter(QStringLiteral("MEAS:VAL?"), {&value});
    QCOMPARE(value, QStringLiteral("9.91E+37"));
    QCOMPARE(int(m_harness->link().ItemsReceived()), 1);
    QCOMPARE(m_harness->link().Enter(QStringLiteral("MEAS:VAL?")).toString(), QStringLiteral("9.91E+37"));
}

void LinkContractTest::enterRefusesACommandWithoutQuestionMark()
{
    QSignalSpy errors(&m_harness->link(), &LinkControl::Error);
    QString value = QStringLiteral("old");
    const QVariant result = m_harness->link().Enter(QStringLiteral("*IDN"), {&value});
    QVERIFY(!result.isValid());
    QCOMPARE(value, QStringLiteral("old"));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(),
             QStringLiteral("Command does not end with a '?'. This is Enter."));
    QCOMPARE(m_harness->link().ErrorMessage(),
             QStringLiteral("Command does not end with a '?'. This is Enter."));
    QVERIFY(receivedAfterMarker(*m_harness).isEmpty());
}

void LinkContractTest::outputSendsOneLine_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<QVariant>("units");
    QTest::addColumn<bool>("hasUnits");
    QTest::addColumn<QString>("expected"); // "%gap%" stands where a text value follows

    QTest::newRow("command alone") << "*CLS" << QVariant() << false << QVariant() << false << "*CLS";
    QTest::newRow("text follows the command")
        << "DISP" << QVariant(QStringLiteral("CALL")) << true << QVariant() << false << "DISP%gap%CALL";
    QTest::newRow("number after a blank")
        << "RFG:FREQ" << QVariant(850.5) << true << QVariant() << false << "RFG:FREQ 850.5";
    QTest::newRow("whole number") << "*ESE" << QVariant(128) << true << QVariant() << false << "*ESE 128";
    QTest::newRow("large number in exponent form")
        << "RFG:FREQ" << QVariant(1.5e20) << true << QVariant() << false << "RFG:FREQ 1.5E+20";
    QTest::newRow("true is -1") << "OUTP" << QVariant(true) << true << QVariant() << false << "OUTP -1";
    QTest::newRow("the no-value number sends the command alone")
        << "RFG:AMPL" << QVariant(9.91e37) << true << QVariant() << false << "RFG:AMPL";
    QTest::newRow("null sends the command alone")
        << "RFG:AMPL" << QVariant::fromValue(nullptr) << true << QVariant() << false << "RFG:AMPL";
    QTest::newRow("value and units") << "RFG:AMPL" << QVariant(-10) << true << QVariant(QStringLiteral("DBM"))
                                     << true << "RFG:AMPL -10 DBM";
    QTest::newRow("text value and units") << "RFG:FREQ" << QVariant(QStringLiteral("850.5")) << true
                                          << QVariant(QStringLiteral("MHZ")) << true << "RFG:FREQ 850.5 MHZ";
}

void LinkContractTest::outputSendsOneLine()
{
    QFETCH(QString, command);
    QFETCH(QVariant, value);
    QFETCH(bool, hasValue);
    QFETCH(QVariant, units);
    QFETCH(bool, hasUnits);
    QFETCH(QString, expected);
    expected.replace(QStringLiteral("%gap%"), m_harness->textValueGap() ? QStringLiteral(" ") : QString());

    QSignalSpy errors(&m_harness->link(), &LinkControl::Error);
    m_harness->link().Output(command, hasValue ? std::optional<QVariant>(value) : std::nullopt,
                             hasUnits ? std::optional<QVariant>(units) : std::nullopt);
    QCOMPARE(receivedAfterMarker(*m_harness), QStringList{expected});
    QCOMPARE(errors.size(), 0);
}

void LinkContractTest::outputRefusesAnUnknownType()
{
    QSignalSpy errors(&m_harness->link(), &LinkControl::Error);
    m_harness->link().Output(QStringLiteral("RFG:FREQ"), QVariant(QStringList{QStringLiteral("1")}));
    QVERIFY(receivedAfterMarker(*m_harness).isEmpty());
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("RFG:FREQ has unknown data type for parameter."));
}

void LinkContractTest::outputAndWaitSendsTheCommandUnchanged()
{
    QSignalSpy errors(&m_harness->link(), &LinkControl::Error);
    m_harness->link().OutputAndWait(QStringLiteral("RFG:AMPL -10"), 0.5);
    QCOMPARE(receivedAfterMarker(*m_harness), QStringList{QStringLiteral("RFG:AMPL -10")});
    QCOMPARE(errors.size(), 0);
}

void LinkContractTest::resetSendsRst()
{
    m_harness->link().Reset();
    QCOMPARE(receivedAfterMarker(*m_harness), QStringList{QStringLiteral("*RST")});
}

void LinkContractTest::outputWithUnitsButNoValueIsReported()
{
    QSignalSpy errors(&m_harness->link(), &LinkControl::Error);
    m_harness->link().Output(QStringLiteral("RFG:AMPL"), std::nullopt, QVariant(QStringLiteral("DBM")));
    QVERIFY(receivedAfterMarker(*m_harness).isEmpty());
    QCOMPARE(errors.size(), 1);
}

void LinkContractTest::timeoutRaisesOneTimeoutAndNoError()
{
    LinkControl &link = m_harness->link();
    link.setTimeoutValue(ShortTimeoutSeconds);
    m_harness->testSet().faults().silent = true;
    QSignalSpy timeouts(&link, &LinkControl::Timeout);
    QSignalSpy errors(&link, &LinkControl::Error);
    QString value = QStringLiteral("old");

    {
        const test::ExpectTimeout fast;
        link.Enter(QStringLiteral("MEAS:VAL?"), {&value});
    }

    QCOMPARE(timeouts.size(), 1);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(value, QStringLiteral("9.91E+37"));
    QCOMPARE(link.ErrorMessage(), m_harness->timeoutText());
}

void LinkContractTest::debugOffNeverAsksForErrors()
{
    LinkControl &link = m_harness->link();
    link.setModelessAllowed(false);
    m_harness->testSet().pushError(-222, QStringLiteral("Data out of range"));
    QSignalSpy errors(&link, &LinkControl::Error);
    link.Output(QStringLiteral("RFG:AMPL -200"));
    link.Enter(QStringLiteral("*IDN?"));
    QCOMPARE(m_harness->testSet().countReceived(QStringLiteral("SYSTem:ERRor?")), 0);
    QCOMPARE(errors.size(), 0);
}

void LinkContractTest::debugOnReportsEachInstrumentError()
{
    LinkControl &link = m_harness->link();
    link.setModelessAllowed(false);
    link.setEnableDebugInfo(true);
    m_harness->testSet().clearTranscript();
    m_harness->testSet().pushError(-222, QStringLiteral("Data out of range"));
    m_harness->testSet().pushError(-113, QStringLiteral("Undefined header"));
    QSignalSpy errors(&link, &LinkControl::Error);
    QSignalSpy debug(&link, &LinkControl::DebugInfo);

    link.Output(QStringLiteral("RFG:AMPL -200"));

    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("RFG:AMPL -200 Caused \"Data out of range\""));
    QCOMPARE(errors.at(1).at(0).toString(), QStringLiteral("RFG:AMPL -200 Caused \"Undefined header\""));
    QCOMPARE(link.ErrorMessage(), QStringLiteral("\"Undefined header\""));
    // Two errors and the "no error" that ends the check.
    QCOMPARE(m_harness->testSet().countReceived(QStringLiteral("SYSTem:ERRor?")), 3);
    QVERIFY(!debug.isEmpty());
    QCOMPARE(debug.at(0).at(0).toString(), link.DisplayName() + QStringLiteral(" : RFG:AMPL -200"));
}

void LinkContractTest::errorCheckIsBounded()
{
    LinkControl &link = m_harness->link();
    link.setModelessAllowed(false);
    link.setEnableDebugInfo(true);
    m_harness->testSet().setStuckError(std::pair{-300, QStringLiteral("Device-specific error")});
    QSignalSpy errors(&link, &LinkControl::Error);

    link.Output(QStringLiteral("*CLS"));

    QCOMPARE(errors.size(), LinkControl::MaxInstrumentErrorsPerCheck);
    m_harness->testSet().setStuckError(std::nullopt);
}

void LinkContractTest::errorAnswerWithoutComma()
{
    LinkControl &link = m_harness->link();
    link.setModelessAllowed(false);
    link.setEnableDebugInfo(true);
    // Shared with the handler: the test set may serve from a thread of its
    // own that outlives this function.
    const auto askedSoFar = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> &asked = *askedSoFar;
    m_harness->testSet().addCommand(QStringLiteral("SYSTem:ERRor?"), [askedSoFar](const sim::ScpiCommand &) {
        return sim::SimTestSet::Outcome{
            (*askedSoFar)++ == 0 ? QStringLiteral("5") : QStringLiteral("+0,\"No error\""), {}};
    });
    QSignalSpy errors(&link, &LinkControl::Error);

    link.Output(QStringLiteral("*CLS"));

    if (m_harness->answerWithoutCommaIsAnError()) {
        QCOMPARE(asked.load(), 2);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("*CLS Caused 5"));
        QCOMPARE(link.ErrorMessage(), QStringLiteral("5"));
    } else {
        QCOMPARE(asked.load(), 1);
        QCOMPARE(errors.size(), 0);
        QCOMPARE(link.ErrorMessage(), QStringLiteral("0"));
    }
}

void LinkContractTest::errorMessageStartsAtZeroAndKeepsTheLastError()
{
    std::unique_ptr<LinkHarness> fresh = m_factory();
    QCOMPARE(fresh->link().ErrorMessage(), QStringLiteral("0"));

    LinkControl &link = m_harness->link();
    QCOMPARE(link.ErrorMessage(), QStringLiteral("0"));
    link.Enter(QStringLiteral("NOQUERY"));
    link.Enter(QStringLiteral("*IDN?"));
    QCOMPARE(link.ErrorMessage(), QStringLiteral("Command does not end with a '?'. This is Enter."));
}

void LinkContractTest::unsafeTextIsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("query");

    QTest::newRow("CR in a command") << QStringLiteral("DISP CALL\rC;14") << QString() << false;
    QTest::newRow("LF in a value") << QStringLiteral("DISP ") << QStringLiteral("X\nC;14") << false;
    QTest::newRow("NUL in a value") << QStringLiteral("DISP ") << QStringLiteral("X") + QChar(0) << false;
    QTest::newRow("unbalanced quote in a value")
        << QStringLiteral("CONF:SRL ") << QStringLiteral("'INTERNAL") << false;
    QTest::newRow("CR in a query") << QStringLiteral("*IDN?\rEN;14") << QString() << true;
    // Would go out as "?" and turn the command into a query.
    QTest::newRow("line separator in a value")
        << QStringLiteral("DISP ") << QStringLiteral("X") + QChar(0x2028) << false;
    QTest::newRow("C1 control in a query") << QStringLiteral("*IDN?") + QChar(0x85) << QString() << true;
}

void LinkContractTest::unsafeTextIsRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, value);
    QFETCH(bool, query);
    LinkControl &link = m_harness->link();
    QSignalSpy errors(&link, &LinkControl::Error);
    if (query)
        link.Enter(command);
    else if (value.isNull())
        link.Output(command);
    else
        link.Output(command, QVariant(value));
    QVERIFY(receivedAfterMarker(*m_harness).isEmpty());
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.at(0).at(0).toString().contains(QStringLiteral("was not sent")));
}

void LinkContractTest::nestedCallFromAWaitIsRefused()
{
    LinkControl &link = m_harness->link();
    link.setTimeoutValue(ShortTimeoutSeconds);
    m_harness->testSet().faults().silent = true;
    QSignalSpy errors(&link, &LinkControl::Error);
    // The handler of the time-out tries to use the link while its call is still running.
    QObject::connect(&link, &LinkControl::Timeout, &link,
                     [&link] { link.Output(QStringLiteral("DISP NESTED")); });

    {
        const test::ExpectTimeout fast;
        link.Enter(QStringLiteral("MEAS:VAL?"));
    }

    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(),
             QStringLiteral("Output was refused: the link is still busy with another call."));
    QVERIFY(!receivedAfterMarker(*m_harness).contains(QStringLiteral("DISP NESTED")));
    // Once the call is over the link takes calls again.
    m_harness->testSet().faults().silent = false;
    QObject::disconnect(&link, &LinkControl::Timeout, &link, nullptr);
    link.Output(QStringLiteral("DISP AFTER"));
    QCOMPARE(receivedAfterMarker(*m_harness).last(), QStringLiteral("DISP AFTER"));
}

void LinkContractTest::stopEndsALongWaitQuietly_data()
{
    QTest::addColumn<QString>("member");
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Delay") << "Delay";
}

// A wait of the link (for the answer of a silent test set, up to its 600 s
// time-out, or a long pause) lets the window's events run, and the host's stop
// request ends it at once: no Timeout, no Error, and the link takes the next
// call.
void LinkContractTest::stopEndsALongWaitQuietly()
{
    QFETCH(QString, member);
    if (member == QLatin1String("Enter") && m_harness->simulatesItsWait())
        QSKIP("this link's wait for an answer is only a pause, which the Delay row covers");
    LinkControl &link = m_harness->link();
    link.setTimeoutValue(600);
    m_harness->testSet().faults().silent = true;
    QSignalSpy timeouts(&link, &LinkControl::Timeout);
    QSignalSpy errors(&link, &LinkControl::Error);
    bool stop = false;
    link.setStopCheck([&stop] { return stop; });
    int ticks = 0;
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });
    window.start(10);
    QElapsedTimer sinceStop;
    // Goes with the window, so a failed check never leaves it to a later test.
    QTimer::singleShot(100, &window, [&] {
        stop = true;
        sinceStop.start();
    });
    // The time-out as it is and the pause as long as it says.
    const ScopedTimeScale realTime(1.0);

    QString value = QStringLiteral("old");
    if (member == QLatin1String("Enter"))
        link.Enter(QStringLiteral("MEAS:VAL?"), {&value});
    else
        link.Delay(600);

    QVERIFY2(sinceStop.isValid(), "the wait ended before the stop");
    const qint64 took = sinceStop.elapsed();
    window.stop();
    link.setStopCheck({});
    QVERIFY2(took < test::StopWithinMs,
             qPrintable(QStringLiteral("the wait ended %1 ms after the stop").arg(took)));
    QVERIFY2(ticks > 0, "the window's timers did not run during the wait");
    QCOMPARE(timeouts.size(), 0);
    QCOMPARE(errors.size(), 0);
    if (member == QLatin1String("Enter"))
        QCOMPARE(value, QStringLiteral("9.91E+37"));
    m_harness->testSet().faults().silent = false;
    link.Output(QStringLiteral("DISP AFTER"));
    QCOMPARE(receivedAfterMarker(*m_harness).last(), QStringLiteral("DISP AFTER"));
}

void LinkContractTest::revisionQueryNamesTheFirmware()
{
    m_harness->testSet().setIdentity(QStringLiteral("Maker,7361C,US123,A.02.05"));
    const QString revision = m_harness->link().RevisionQuery();
    QVERIFY2(revision.startsWith(QStringLiteral("OCX Revision = ")), qPrintable(revision));
    QVERIFY2(revision.endsWith(QStringLiteral(" :: Instument FW = ") +
                               m_harness->firmwareShown(QStringLiteral("Maker,7361C,US123,A.02.05"))),
             qPrintable(revision));
}

void LinkContractTest::enterArrayStoresTheNumbers()
{
    if (!m_harness->hasArrays())
        QSKIP("this link has no EnterArray");
    m_harness->testSet().setAnswer(QStringLiteral("TRACe?"), QStringLiteral("1.5,-2;3E1,abc"));
    QVariantList points(5, QStringLiteral("old"));
    m_harness->link().EnterArray(QStringLiteral("TRAC?"), points);
    QCOMPARE(int(m_harness->link().ItemsReceived()), 4);
    QCOMPARE(points, (QVariantList{QStringLiteral("1.5"), QStringLiteral("-2"), QStringLiteral("30"),
                                   QStringLiteral("0"), QStringLiteral("old")}));
}

void LinkContractTest::enterArrayRefusesMoreThan500Points()
{
    if (!m_harness->hasArrays())
        QSKIP("this link has no EnterArray");
    QVariantList points(501, 0);
    QSignalSpy errors(&m_harness->link(), &LinkControl::Error);
    m_harness->link().EnterArray(QStringLiteral("TRAC?"), points);
    QCOMPARE(int(m_harness->link().ItemsReceived()), 0);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Max number of points for EnterArray is 500"));
    QVERIFY(receivedAfterMarker(*m_harness).isEmpty());
}

void LinkContractTest::enterArrayReportsMoreFieldsThanPoints()
{
    if (!m_harness->hasArrays())
        QSKIP("this link has no EnterArray");
    m_harness->testSet().setAnswer(QStringLiteral("TRACe?"), QStringLiteral("1,2,3,4"));
    QVariantList points(3, QStringLiteral("old"));
    QSignalSpy errors(&m_harness->link(), &LinkControl::Error);
    m_harness->link().EnterArray(QStringLiteral("TRAC?"), points);
    // The points that fit are stored and counted.
    QCOMPARE(points, (QVariantList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(int(m_harness->link().ItemsReceived()), 3);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.at(0).at(0).toString().startsWith(QStringLiteral("EnterArray Failed due to error: ")));
    QCOMPARE(m_harness->link().ErrorMessage(), errors.at(0).at(0).toString());
}

void LinkContractTest::outputArraySendsTheList()
{
    m_harness->link().OutputArray(QStringLiteral("LIST:FREQ"),
                                  QVariantList{850.5, QStringLiteral(" 900 "), 1e9, 7});
    QCOMPARE(receivedAfterMarker(*m_harness),
             QStringList{QStringLiteral("LIST:FREQ 850.5,900,1000000000,7")});
}

void LinkContractTest::outputArrayRefusesNonNumericData()
{
    QSignalSpy errors(&m_harness->link(), &LinkControl::Error);
    m_harness->link().OutputArray(QStringLiteral("LIST:FREQ"), QVariantList{1, QStringLiteral("abc"), 3});
    QVERIFY(receivedAfterMarker(*m_harness).isEmpty());
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(),
             QStringLiteral("'abc' has to be numeric data. This is OutputArray."));
}

} // namespace vesk
