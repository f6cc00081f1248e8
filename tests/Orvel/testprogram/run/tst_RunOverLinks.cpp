#include "RunRig.h"

#include "ConverterHarness.h"
#include "OmbusActiveX/ZR730XKHarness.h"
#include "SerialOnlyActiveX/PlinketHarness.h"

#include "common/EventWait.h"
#include "tests/common/PeerTiming.h"

#include <QElapsedTimer>
#include <QtTest>
#include <functional>

using namespace vesk;
using namespace vesk::test;

namespace {

// Stands in for the instrument's set-up: reads the identity through the link
// routines and notes what the link was like while the run used it.
class IdentitySetUp : public TestSetRoutines {
public:
    IdentitySetUp(RunState &state, OmbusControl &link) : m_state(state), m_link(link) {}
    bool portOpenDuringRun = false;
    void InitializeTestSet(const QString &, int, int) override
    {
        portOpenDuringRun = fromVbBool(m_state.PortOpen) && m_state.LinkControl->PortOpened();
        QStringList fields;
        m_link.ReadValueList(QStringLiteral("*IDN?"), fields);
        m_state.TestSetModel = fields.value(1);
        m_state.TestSetSerial = fields.value(2);
        m_state.TestSetFirmware = fields.value(3);
        m_state.setPhoneESN(QStringLiteral("8F3A21C0 HEX"));
    }
    void SelectChannelStandard(QString &) override {}

private:
    RunState &m_state;
    OmbusControl &m_link;
};

// Stands in for a calibration that reads the test set's calibration status
// with its 600 s time-out, of a test set that never answers.
class SilentCalibration : public TestSetRoutines {
public:
    SilentCalibration(LinkHarness &harness, OmbusControl &link) : m_harness(harness), m_link(link) {}
    std::function<void()> onWait;
    void InitializeTestSet(const QString &, int, int) override
    {
        m_harness.testSet().faults().silent = true;
        if (onWait)
            onWait();
        double status = 0;
        m_link.ReadMeasurement(QStringLiteral("STAT:CAL:EVEN?"), status, 600, 1.0);
    }
    void SelectChannelStandard(QString &) override {}

private:
    LinkHarness &m_harness;
    OmbusControl &m_link;
};

// How often the run asked the link itself to open and to close its port.
struct PortCalls {
    int opens = 0;
    int closes = 0;
};

template <typename Link>
class CountingLink : public Link, public PortCalls {
public:
    using Link::Link;

protected:
    bool doOpenPort() override
    {
        ++opens;
        return Link::doOpenPort();
    }
    void doClosePort() override
    {
        ++closes;
        Link::doClosePort();
    }
};

using HarnessFactory = std::function<std::unique_ptr<LinkHarness>()>;

template <typename Harness>
HarnessFactory factory()
{
    return [] { return std::unique_ptr<LinkHarness>(new Harness); };
}

} // namespace

Q_DECLARE_METATYPE(HarnessFactory)

// A run with DemoMode off against the simulated test set over each link.
class tst_RunOverLinks : public QObject {
    Q_OBJECT

private slots:
    void runOpensAndClosesTheLink_data();
    void runOpensAndClosesTheLink();
    void directLineTimeOutReachesTheRun();
    void stopEndsAWaitForASilentTestSet_data();
    void stopEndsAWaitForASilentTestSet();
};

void tst_RunOverLinks::runOpensAndClosesTheLink_data()
{
    QTest::addColumn<HarnessFactory>("makeHarness");
    QTest::newRow("serial-to-bus converter") << factory<BasicConverterHarness<CountingLink<OmbusSerial>>>();
    QTest::newRow("bus card") << factory<BasicZR730XKHarness<CountingLink<ZR730XK>>>();
    QTest::newRow("direct serial line") << factory<BasicPlinketHarness<CountingLink<Plinket>>>();
}

void tst_RunOverLinks::runOpensAndClosesTheLink()
{
    QFETCH(HarnessFactory, makeHarness);
    const std::unique_ptr<LinkHarness> harness = makeHarness();
    RunRig rig;
    IdentitySetUp setUp(rig.state, rig.link);
    RunDriver driver(rig.state, rig.window, rig.dialogs, rig.utils, rig.link, setUp, rig.store);
    rig.link.connectLink(harness->link());
    rig.state.LinkControl = &harness->link();
    rig.state.DemoMode = VbFalse;
    harness->testSet().setIdentity(QStringLiteral("ZR,7361C,US40012345,A.02.11"));
    // Real time throughout: an answered query must never run out of time on a
    // busy machine (the one simulated step waits its second).
    rig.addPlan(QStringLiteral("One Test"), {{5, {}}});
    driver.cmbRunTestPlans_Click(QStringLiteral("One Test"));
    driver.cmdStartTest_Click();

    QVERIFY2(setUp.portOpenDuringRun, "the link was not open while the run used it");
    QVERIFY(!harness->link().PortOpened());
    QCOMPARE(rig.state.PortOpen, VbFalse);
    const auto &calls = dynamic_cast<const PortCalls &>(harness->link());
    QCOMPARE(calls.opens, 1);
    QCOMPARE(calls.closes, 1);
    QVERIFY(rig.widgets.status().startsWith(QStringLiteral("TEST COMPLETE.")));
    QCOMPARE(rig.dialogs.messages(), QStringList());
    const Database::Rows row = rig.state.ResultsDb.query(
        QStringLiteral("SELECT TSModel, TSSN, TSFW, TotalPass + TotalFail FROM Summary"));
    QCOMPARE(row.rows.value(0), (QVariantList{"7361C", "US40012345", "A.02.11", 1}));
}

void tst_RunOverLinks::directLineTimeOutReachesTheRun()
{
    PlinketHarness harness;
    RunRig rig;
    rig.link.connectLink(harness.link());
    rig.state.LinkControl = &harness.link();
    rig.state.DemoMode = VbFalse;
    rig.link.OpenTestSet();
    harness.testSet().faults().silent = true;
    QString response = QStringLiteral("old");
    {
        const ScopedTimeScale fast(0.01);
        rig.link.ReadResponse(QStringLiteral("*IDN?"), response);
    }
    QCOMPARE(rig.state.LinkTimedOut, VbTrue);
    QCOMPARE(rig.state.LinkErrorAnswer, OmbusControl::AnswerIgnore);
    QCOMPARE(response, QString());
    QCOMPARE(harness.link().TimeoutValue(), OmbusControl::RestingTimeoutSeconds);
    rig.link.CloseTestSet();
    QVERIFY(!harness.link().PortOpened());
}

void tst_RunOverLinks::stopEndsAWaitForASilentTestSet_data() { runOpensAndClosesTheLink_data(); }

// The operator confirms Stop 100 ms into the wait: the run ends at once as
// stopped by the operator, not after the read's time-out, and the window's
// timers run all through the wait.
void tst_RunOverLinks::stopEndsAWaitForASilentTestSet()
{
    QFETCH(HarnessFactory, makeHarness);
    const std::unique_ptr<LinkHarness> harness = makeHarness();
    RunRig rig;
    SilentCalibration setUp(*harness, rig.link);
    RunDriver driver(rig.state, rig.window, rig.dialogs, rig.utils, rig.link, setUp, rig.store);
    rig.link.connectLink(harness->link());
    rig.state.LinkControl = &harness->link();
    rig.state.DemoMode = VbFalse;
    rig.addPlan(QStringLiteral("One Test"), {{5, {}}});
    driver.cmbRunTestPlans_Click(QStringLiteral("One Test"));
    const int runsBefore = rig.storedRuns();
    const test::RealTimeouts realTime;

    int ticks = 0;
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });
    QElapsedTimer sinceStop;
    setUp.onWait = [&] {
        window.start(10);
        // The Stop button, answered Yes.
        rig.dialogs.answerMessage(Dialogs::Answer::Yes);
        QTimer::singleShot(100, &window, [&] { // goes with the locals
            sinceStop.start();
            driver.cmdAbortTest_Click();
        });
    };
    driver.cmdStartTest_Click();
    window.stop();

    QVERIFY2(sinceStop.isValid(), "the stop was never asked");
    const qint64 took = sinceStop.elapsed();
    QVERIFY2(took < test::StopWithinMs,
             qPrintable(QStringLiteral("the run ended %1 ms after the stop").arg(took)));
    QVERIFY2(ticks > 0, qPrintable(QStringLiteral("the window's timer ran %1 times").arg(ticks)));
    QCOMPARE(rig.widgets.status(), rig.state.Text(13045));
    QCOMPARE(rig.dialogs.messages(), QStringList{rig.state.Text(13001)});
    QCOMPARE(rig.storedRuns(), runsBefore);
    QVERIFY(!harness->link().PortOpened());
    QCOMPARE(rig.state.PortOpen, VbFalse);
}

QTEST_MAIN(tst_RunOverLinks)
#include "tst_RunOverLinks.moc"
