#include "RunRig.h"
#include "SimDirectLink.h"

#include "ConverterHarness.h"
#include "OmbusActiveX/ZR730XKHarness.h"
#include "SerialOnlyActiveX/PlinketHarness.h"

#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/data/SettingsStore.h"
#include "Orvel/testprogram/run/TestSetControl.h"
#include "Orvel/testprogram/run/TestSetState.h"
#include "common/EventWait.h"
#include "tools/testset-sim/SimModels.h"

#include <QtTest>
#include <functional>

using namespace vesk;
using namespace vesk::test;
using Model = sim::SimModels::Model;
using Globals = QMap<int, QString>;

namespace {

// The sample station's "Rate Set Selection".
constexpr int RateSetParm = 24;

// The plan's global parameters by parameter id, as a sample instrument plan sets them.
QMap<int, QString> instrumentGlobals()
{
    return {{10, "MS AMPS"},
            {11, "IS-95A"},
            {12, "Wide"},
            {13, "Entered Thru Parameter"},
            {14, "Phone Number"},
            {15, "2065550123"},
            {16, "1"},
            {17, "2"},
            {18, "None"},
            {19, "Normal"},
            {20, "0.5"},
            {21, "Single"},
            {22, "No"},
            {23, "Off"},
            {RateSetParm, "9600"}};
}

// A station running plans with DemoMode off against a simulated CDMA test
// set on `link`, with the calibration state kept in a settings file.
class InstrumentStation {
public:
    InstrumentStation(LinkControl &link, sim::SimTestSet &sim, Model model, const QString &settingsFile)
        : models(sim, model),
          store(SettingsStore::Files{settingsFile, settingsFile + QStringLiteral(".user")})
    {
        rig.link.connectLink(link);
        rig.state.LinkControl = &link;
        rig.state.DemoMode = VbFalse;
        rig.state.TestFrame = &frame;
        frame.setInitialChan(283);
        frame.setDigitalSID(4145);
        static_cast<CalibrationSettings &>(testSet) = CalibrationSettings::LoadCalibrationSettings(store);
    }

    // Runs a plan with the given global parameters. The link keeps its real
    // time-outs unless told otherwise: the test set answers from a thread or a
    // pseudo-terminal that a busy machine may serve late. The settling pauses go.
    void run(const QMap<int, QString> &changes = {}, double timeScale = 1.0)
    {
        QMap<int, QString> globals = instrumentGlobals();
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            globals[it.key()] = it.value();
        QList<std::pair<int, QString>> values;
        for (auto it = globals.cbegin(); it != globals.cend(); ++it)
            values << std::pair{it.key(), it.value()};
        const QString plan = QStringLiteral("Instrument %1").arg(++m_plans);
        rig.addPlan(plan, {{5, {}}, {6, {}}}, values);
        runPlan(plan, timeScale);
    }
    // Runs a plan of the station's own, its global parameters changed first.
    void runStationPlan(const QString &plan, const QMap<int, QString> &changes)
    {
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            QCOMPARE(rig.state.AppDb.execute(QStringLiteral("UPDATE %1 SET \"Parm Value\" = ? WHERE "
                                                            "\"Test Step\" = 0 AND \"Parm ID\" = ?")
                                                 .arg(Database::quoteIdentifier(plan)),
                                             {it.value(), it.key()}),
                     1);
        runPlan(plan, 1.0);
    }
    void runPlan(const QString &plan, double timeScale)
    {
        const ScopedTimeScale timing(timeScale, 0.0);
        driver.cmbRunTestPlans_Click(plan);
        driver.cmdStartTest_Click();
    }
    // What the station stores at exit.
    void exit() { QVERIFY(testSet.SaveCalibrationSettings(store)); }

    RunRig rig;
    sim::SimModels models;
    SettingsStore store;
    TestInterface frame{rig.dialogs};
    TestSetState testSet;
    TestSetControl control{rig.state,   testSet,
                           rig.utils,   rig.link,
                           rig.dialogs, [this] {
                               QVERIFY(testSet.SaveCalibrationSettings(store)); }};
    RunDriver driver{rig.state, rig.window, rig.dialogs, rig.utils, rig.link, control, rig.store};

private:
    int m_plans = 0;
};

using HarnessFactory = std::function<std::unique_ptr<LinkHarness>()>;
using SimChange = std::function<void(sim::SimTestSet &, sim::SimModels &)>;

} // namespace

Q_DECLARE_METATYPE(HarnessFactory)
Q_DECLARE_METATYPE(SimChange)
Q_DECLARE_METATYPE(Model)

class tst_TestSetRuns : public QObject {
    Q_OBJECT

private slots:
    void everyAbortEndsTheRunOnly_data();
    void everyAbortEndsTheRunOnly();
    void planRunsOverEachLink_data();
    void planRunsOverEachLink();
    void stationPlanSetsUpEveryProtocol_data();
    void stationPlanSetsUpEveryProtocol();
    void calibrationStaysWithTheSetThatEarnedIt();
    void missingRateSetIsShownAsTheNumberItReadsAs();

private:
    QTemporaryDir m_dir;
};

void tst_TestSetRuns::everyAbortEndsTheRunOnly_data()
{
    QTest::addColumn<Model>("model");
    QTest::addColumn<Globals>("globals");
    QTest::addColumn<SimChange>("change");
    QTest::addColumn<QList<int>>("texts"); // catalogue texts the message is made of
    QTest::addColumn<bool>("beeps");       // the beep sounds before the message

    const SimChange none = [](sim::SimTestSet &, sim::SimModels &) {};
    // From the n-th answer of `query` on, the test set says nothing more.
    const auto silentFrom = [](const char *query, int n) {
        return SimChange([query, n](sim::SimTestSet &sim, sim::SimModels &) {
            auto count = std::make_shared<int>(0);
            sim.addCommand(QLatin1String(query), [&sim, count, n, query](const sim::ScpiCommand &) {
                if (++*count >= n)
                    sim.faults().silent = true;
                return sim::SimTestSet::Outcome{QStringLiteral("0"), {}};
            });
        });
    };
    QTest::newRow("call stays up 13466")
        << Model::Zr7361C << QMap<int, QString>()
        << SimChange([](sim::SimTestSet &, sim::SimModels &m) { m.callStaysConnected = true; })
        << QList<int>{13466} << false;
    QTest::newRow("not a CDMA set 13352")
        << Model::Zr7361C << QMap<int, QString>() << SimChange([](sim::SimTestSet &sim, sim::SimModels &) {
               sim.setIdentity(QStringLiteral("ZR,8920A,US1,A.01"));
           })
        << QList<int>{13352} << false;
    QTest::newRow("PCS standard without PCS 13333") << Model::Zr7361C << QMap<int, QString>{{10, "US PCS"}}
                                                    << none << QList<int>{13333, 13334, 13335} << true;
    QTest::newRow("narrow voice channel 13360")
        << Model::Zr7361C << QMap<int, QString>{{12, "Narrow high"}} << none << QList<int>{13360} << false;
    QTest::newRow("protocol 13361") << Model::Zr7361C << QMap<int, QString>{{11, "IS-2000"}} << none
                                    << QList<int>{13361} << true;
    QTest::newRow("rate set 13406") << Model::Zr7361C
                                    << QMap<int, QString>{{11, "J-STD-008"}, {RateSetParm, "4800"}} << none
                                    << QList<int>{13406, 13407} << true;
    QTest::newRow("rate set not a number 13406")
        << Model::Zr7361C << QMap<int, QString>{{11, "TSB-74"}, {RateSetParm, "fast"}} << none
        << QList<int>{13406, 13407} << true;
    QTest::newRow("identity time-out 13346")
        << Model::Zr7361C << QMap<int, QString>() << silentFrom("*IDN?", 2) << QList<int>{13346} << false;
    QTest::newRow("options time-out 13347")
        << Model::Zr7361C << QMap<int, QString>() << silentFrom("*OPT?", 1) << QList<int>{13347} << false;
    QTest::newRow("status poll time-out 13402")
        << Model::Zr7361C << QMap<int, QString>() << silentFrom("STATus:CDMA:CONDition?", 1)
        << QList<int>{13402} << false;
    QTest::newRow("calibration status time-out 13374")
        << Model::Zr7361C << QMap<int, QString>() << silentFrom("STATus:CALibration:EVENt?", 1)
        << QList<int>{13374} << false;
}

void tst_TestSetRuns::everyAbortEndsTheRunOnly()
{
    QFETCH(Model, model);
    QFETCH(Globals, globals);
    QFETCH(SimChange, change);
    QFETCH(QList<int>, texts);
    QFETCH(bool, beeps);
    sim::SimTestSet sim;
    SimDirectLink link(sim);
    InstrumentStation station(link, sim, model, m_dir.filePath(QStringLiteral("abort.ini")));
    change(sim, station.models);
    // The direct link answers in the call itself, so a short time-out races
    // nothing; several rows end in one.
    station.run(globals, 0.001);

    const QStringList messages = station.rig.dialogs.messages();
    const auto shown = std::find_if(messages.cbegin(), messages.cend(), [&](const QString &message) {
        return std::all_of(texts.cbegin(), texts.cend(),
                           [&](int id) { return message.contains(station.rig.catalogue.LxdLoadString(id)); });
    });
    QVERIFY2(shown != messages.cend(), qPrintable(messages.join(u'|')));
    const QList<ScriptedDialogs::Asked> &asked = station.rig.dialogs.asked();
    const auto box = std::find_if(asked.cbegin(), asked.cend(), [&](const ScriptedDialogs::Asked &question) {
        return question.text == *shown;
    });
    QVERIFY(box != asked.cend());
    QCOMPARE(station.rig.dialogs.beeps().contains(int(box - asked.cbegin())), beeps);
    QCOMPARE(station.rig.state.TerminatedByError, VbTrue);
    QVERIFY(!link.PortOpened());
    QCOMPARE(station.rig.state.PortOpen, VbFalse);
    QVERIFY(!station.driver.isRunning());
    QCOMPARE(station.rig.state.PassCount + station.rig.state.FailCount, 0);
}

void tst_TestSetRuns::planRunsOverEachLink_data()
{
    QTest::addColumn<HarnessFactory>("makeHarness");
    QTest::addColumn<Model>("model");
    QTest::newRow("bus link over TCP, 7361E")
        << HarnessFactory([] { return std::unique_ptr<LinkHarness>(new ZR730XKHarness); }) << Model::Zr7361E;
    QTest::newRow("converter link, 5183")
        << HarnessFactory([] { return std::unique_ptr<LinkHarness>(new ConverterHarness); }) << Model::W5183A;
    QTest::newRow("direct link, 7361")
        << HarnessFactory([] { return std::unique_ptr<LinkHarness>(new PlinketHarness); }) << Model::Zr7361C;
}

void tst_TestSetRuns::planRunsOverEachLink()
{
    QFETCH(HarnessFactory, makeHarness);
    QFETCH(Model, model);
    const std::unique_ptr<LinkHarness> harness = makeHarness();
    const QString settings =
        m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini"));
    const QMap<int, QString> standard = model == Model::Zr7361C
                                            ? QMap<int, QString>()
                                            : QMap<int, QString>{{10, "US PCS"}, {11, "J-STD-008"}};
    {
        InstrumentStation station(harness->link(), harness->testSet(), model, settings);
        station.run(standard);
        QVERIFY(station.rig.widgets.status().startsWith(QStringLiteral("TEST COMPLETE.")));
        // Only the channel-power calibration asked the operator anything.
        const QStringList messages = station.rig.dialogs.messages();
        QVERIFY2(messages.size() == (model == Model::W5183A ? 1 : 3), qPrintable(messages.join(u'|')));
        QVERIFY(messages.first().startsWith(station.rig.catalogue.LxdLoadString(13367)));
        // A beep before the question, and one after the Yes, before the cable change.
        QCOMPARE(station.rig.dialogs.beeps(), (QList<int>{0, 1}));
        QVERIFY(!harness->link().PortOpened());
        QCOMPARE(station.rig.storedRuns(), 1);
        const Database::Rows row = station.rig.state.ResultsDb.query(
            QStringLiteral("SELECT TSSN, TotalPass + TotalFail FROM Summary"));
        QCOMPARE(row.rows.value(0), (QVariantList{"US40012345", 2}));
        // The measurements and the channel header are in the list.
        QVERIFY(station.rig.listLines().filter(QStringLiteral("Traffic Channel = 283")).size() == 1);
        QVERIFY(station.testSet.FastSetup);
        QVERIFY(station.testSet.AnalogZero);
        QVERIFY(station.testSet.ChannelPowerCal);
        QVERIFY(harness->testSet().countReceived(QStringLiteral("SAVE")) >= 1);
    }
    // A restart of the station finds the same test set calibrated and set up.
    harness->testSet().clearTranscript();
    InstrumentStation restarted(harness->link(), harness->testSet(), model, settings);
    // The same instrument, still holding its stored state and calibrated channel power.
    restarted.models.savedStates.insert(QStringLiteral("_sys_int"));
    restarted.models.channelPowerUncalibrated = false;
    QCOMPARE(restarted.testSet.TestSetSerial, QStringLiteral("US40012345"));
    QVERIFY(restarted.testSet.FastSetup);
    QVERIFY(restarted.testSet.AnalogZero);
    restarted.run(standard);
    QCOMPARE(restarted.rig.dialogs.messages(), QStringList());
    QCOMPARE(restarted.rig.dialogs.beeps(), QList<int>());
    QCOMPARE(harness->testSet().countReceived(QStringLiteral("*RST")), 0);
    QCOMPARE(harness->testSet().countReceived(QStringLiteral("RFAN:PME:ZERO")), 0);
    QCOMPARE(restarted.rig.storedRuns(), 1);
}

void tst_TestSetRuns::stationPlanSetsUpEveryProtocol_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<Model>("model");
    QTest::addColumn<QString>("standard");
    QTest::addColumn<QString>("answer"); // what the test set says it runs afterwards
    // Each protocol of the station's list, on a test set that supports it.
    QTest::newRow("IS-95") << "IS-95" << Model::Zr7361C << "MS AMPS"
                           << "IS-95";
    QTest::newRow("IS-95A") << "IS-95A" << Model::Zr7361C << "MS AMPS"
                            << "IS-95A";
    QTest::newRow("TSB-74") << "TSB-74" << Model::Zr7361C << "MS AMPS"
                            << "TSB-74";
    QTest::newRow("J-STD-008") << "J-STD-008" << Model::Zr7361CWithPcs << "US PCS"
                               << "J-STD-008";
    QTest::newRow("Korean PCS") << "Korean PCS" << Model::Zr7361E << "Kor PCS P0"
                                << "KOR PCS";
    QTest::newRow("ARIB T-53") << "ARIB T-53" << Model::W5183A << "Japan CDMA"
                               << "ARIB T53";
}

// The station's own "CDMA Quick Check", switched to each protocol, sets the
// test set up and runs to its end: every parameter the set-up reads is in the
// plan (the rate set of the last four included), and every result it records
// has its title.
void tst_TestSetRuns::stationPlanSetsUpEveryProtocol()
{
    QFETCH(QString, protocol);
    QFETCH(Model, model);
    QFETCH(QString, standard);
    QFETCH(QString, answer);
    sim::SimTestSet sim;
    SimDirectLink link(sim);
    InstrumentStation station(
        link, sim, model,
        m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini")));
    station.runStationPlan(QStringLiteral("CDMA Quick Check"), {{10, standard}, {11, protocol}});

    const QStringList messages = station.rig.dialogs.messages();
    QVERIFY2(station.rig.widgets.status().startsWith(QStringLiteral("TEST COMPLETE.")),
             qPrintable(messages.join(u'|')));
    for (const int refused : {13105, 13111, 13361, 13362, 13406})
        QVERIFY2(messages.filter(station.rig.catalogue.LxdLoadString(refused)).isEmpty(),
                 qPrintable(messages.join(u'|')));
    QVERIFY(sim.received().contains(QStringLiteral("CONF:RFCS '") + standard + u'\''));
    QCOMPARE(station.models.protocol, answer);
    // The station's rate set is 9600, the first one.
    QVERIFY(sim.received().contains(QStringLiteral("CDMA:CALL:TRAF:DATA:MODE 'SVC OPT 2'")));
    QCOMPARE(station.rig.storedRuns(), 1);
    // Every result of the stored run has its title.
    QCOMPARE(station.rig.state.ResultsDb
                 .scalar(QStringLiteral("SELECT count(*) FROM TestResults WHERE Pass IN ('Pass', 'FAIL') "
                                        "AND trim(coalesce(Title, '')) = ''"))
                 .toInt(),
             0);
}

// Test set B is set up after test set A, and its set-up ends after B's
// filter measurement. What the station stores at exit pairs B's serial with
// B's calibration flags, so A's next set-up measures A's own filter again.
void tst_TestSetRuns::calibrationStaysWithTheSetThatEarnedIt()
{
    sim::SimTestSet sim;
    SimDirectLink link(sim);
    const QString settings = m_dir.filePath(QStringLiteral("two-sets.ini"));
    const QString setA = QStringLiteral("ZR,7361C,US40012345,A.02.11");
    const QString setB = QStringLiteral("ZR,7361C,US40099999,A.02.11");
    {
        InstrumentStation station(link, sim, Model::Zr7361C, settings);
        station.run();
        QVERIFY(station.rig.widgets.status().startsWith(QStringLiteral("TEST COMPLETE.")));
        QCOMPARE(station.testSet.TestSetSerial, QStringLiteral("US40012345"));
        QVERIFY(station.testSet.FilterCal);

        // Test set B takes A's place; its channel-power calibration status
        // never comes, which ends the set-up after its filter measurement.
        sim.setIdentity(setB);
        sim.powerOn();
        station.models.channelPowerUncalibrated = true;
        sim.addCommand(
            QStringLiteral("STATus:CALibration:EVENt?"),
            [](const sim::ScpiCommand &) {
                return sim::SimTestSet::Outcome{QStringLiteral("9.91E+37"), {}};
            },
            this);
        sim.clearTranscript();
        station.run();
        sim.removeCommands(this);
        QVERIFY(sim.received().contains(QStringLiteral("AFAN:FILT1 '6KHZ BPF'")));
        QCOMPARE(station.rig.state.TerminatedByError, VbTrue);
        station.exit();
    }
    const SettingsStore stored(SettingsStore::Files{settings, settings + QStringLiteral(".user")});
    const CalibrationSettings c = CalibrationSettings::LoadCalibrationSettings(stored);
    QCOMPARE(c.TestSetSerial, QStringLiteral("US40099999"));
    QVERIFY(c.FilterCal);

    // A again: another set than the stored one, so everything is measured anew.
    sim.setIdentity(setA);
    sim.clearTranscript();
    InstrumentStation restarted(link, sim, Model::Zr7361C, settings);
    restarted.run();
    QVERIFY(restarted.rig.widgets.status().startsWith(QStringLiteral("TEST COMPLETE.")));
    QVERIFY(sim.received().contains(QStringLiteral("AFAN:FILT1 '6KHZ BPF'")));
    QCOMPARE(restarted.testSet.TestSetSerial, QStringLiteral("US40012345"));
}

// A plan without "Rate Set Selection" that needs it: the message shows the
// value the missing parameter reads as, written as numbers are here.
void tst_TestSetRuns::missingRateSetIsShownAsTheNumberItReadsAs()
{
    sim::SimTestSet sim;
    SimDirectLink link(sim);
    InstrumentStation station(link, sim, Model::Zr7361C, m_dir.filePath(QStringLiteral("no-rate-set.ini")));
    station.rig.state.AppDb.execute(QStringLiteral("DELETE FROM \"CDMA Quick Check\" WHERE \"Parm ID\" = ?"),
                                    {RateSetParm});
    station.runStationPlan(QStringLiteral("CDMA Quick Check"), {{11, QStringLiteral("TSB-74")}});
    const QString shown = station.rig.catalogue.LxdLoadString(13406) + QStringLiteral(" ' 9.91E+37'. ") +
                          station.rig.catalogue.LxdLoadString(13407);
    QVERIFY2(station.rig.dialogs.messages().contains(shown),
             qPrintable(station.rig.dialogs.messages().join(u'|')));
    QCOMPARE(station.rig.state.TerminatedByError, VbTrue);
}

QTEST_MAIN(tst_TestSetRuns)
#include "tst_TestSetRuns.moc"
