/*
 * Tests how TestSetControl and its utilities set up the simulated test set that TestSetRig
 * provides. Each case configures the rig with a model, global settings, simulator answers and
 * scripted dialog answers. It then runs either a full initialize or one utility call, and checks
 * the commands sent, the results lines, the dialog messages and the testSet flags. The
 * golden-transcript cases compare the full command sequence with a file in VESK_TRANSCRIPTS named
 * after the data tag. Setting VESK_WRITE_TRANSCRIPTS rewrites those files just before the
 * comparison.
 */
#include "TestSetRig.h"

#include "Orvel/testprogram/run/TestAbortError.h"

#include <QFile>
#include <QtTest>

using namespace vesk;
using namespace vesk::test;
using Model = sim::SimModels::Model;

// Registers Model so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Model)

namespace {

// If the file is missing, the function returns a one-line placeholder naming it, so the comparison
// fails and the diff shows the name. SkipEmptyParts drops blank lines, including the one after the
// final newline.
QStringList readTranscript(const QString &name)
{
    QFile file(QStringLiteral(VESK_TRANSCRIPTS "/") + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("(no transcript %1)").arg(name)};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// With VESK_WRITE_TRANSCRIPTS set, a run writes its transcript instead of
// comparing (to be read through before it is committed).
void writeTranscript(const QString &name, const QStringList &lines)
{
    // If the file cannot be opened, nothing is written, and the comparison that follows runs
    // against whatever file is already there.
    QFile file(QStringLiteral(VESK_TRANSCRIPTS "/") + name + QStringLiteral(".txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        for (const QString &line : lines)
            file.write((line + u'\n').toUtf8());
}

// The state a set-up leaves when the same test set was set up an hour ago
// and has stayed on since.
void setUpAnHourAgo(TestSetRig &rig)
{
    // Sets a stored serial, a fast set-up, all calibration flags done and a standard. OldDate is
    // an hour back, inside the day that calibrationsLapseAfterADay allows.
    rig.stayedOnSinceASetUp();
    rig.testSet.TestSetSerial = QStringLiteral("US40012345");
    rig.testSet.FastSetup = true;
    rig.testSet.AnalogZero = rig.testSet.FilterCal = rig.testSet.RFGenCal = true;
    rig.testSet.ChannelPowerCal = true;
    rig.testSet.CalibratedStandard = QStringLiteral("MS AMPS");
    rig.testSet.OldDate = QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate);
    // Marks the saved state _sys_int as present so that a recall can succeed; the failed-recall
    // row clears it again.
    rig.models.savedStates.insert(QStringLiteral("_sys_int"));
}

} // namespace

class tst_TestSetControl : public QObject {
    Q_OBJECT

private slots:
    void goldenTranscripts_data();
    void goldenTranscripts();
    void sameLinesWithoutPauses_data();
    void sameLinesWithoutPauses();
    void carrierFrequency_data();
    void carrierFrequency();
    void channelHeader_data();
    void channelHeader();
    void minFromPlanOrOperator_data();
    void minFromPlanOrOperator();
    void neighbourNidOfTheLastNid();
    void sourceLevel_data();
    void sourceLevel();
    void portMode_data();
    void portMode();
    void failuresThatLookedLikeSuccess_data();
    void failuresThatLookedLikeSuccess();
    void quotedParametersAreChecked_data();
    void quotedParametersAreChecked();
    void serialsAreComparedTrimmed();
    void powerCycleIsSeen_data();
    void powerCycleIsSeen();
    void rfGeneratorCalibrationCountsOnlyWhenItEnded_data();
    void rfGeneratorCalibrationCountsOnlyWhenItEnded();
    void calibrationStatusThatIsNoRegisterValue_data();
    void calibrationStatusThatIsNoRegisterValue();
    void calibrationsLapseAfterADay_data();
    void calibrationsLapseAfterADay();
    void demonstrationKeepsTheStoredSerial();
    void channelChangeMovesTheTestSet();
};

// Each data tag is also the name of its transcript file, so renaming a row also requires renaming
// its file.
void tst_TestSetControl::goldenTranscripts_data()
{
    QTest::addColumn<Model>("model");
    QTest::addColumn<QString>("situation");
    QTest::newRow("7361") << Model::Zr7361C << QString();
    QTest::newRow("7361-pcs") << Model::Zr7361CWithPcs << QString();
    QTest::newRow("7361e") << Model::Zr7361E << QString();
    QTest::newRow("5183") << Model::W5183A << QString();
    QTest::newRow("same-serial-recall") << Model::Zr7361C << QStringLiteral("recall");
    QTest::newRow("power-on") << Model::Zr7361C << QStringLiteral("power-on");
    QTest::newRow("failed-recall") << Model::Zr7361C << QStringLiteral("failed-recall");
    QTest::newRow("new-serial-fast-setup") << Model::Zr7361C << QStringLiteral("new-serial");
    QTest::newRow("generic-failure-only") << Model::Zr7361C << QStringLiteral("generic");
}

void tst_TestSetControl::goldenTranscripts()
{
    QFETCH(Model, model);
    QFETCH(QString, situation);
    TestSetRig rig(model);
    // All models other than the 7361C row run with the US PCS standard.
    if (model != Model::Zr7361C)
        rig.setGlobal(QStringLiteral("RF Channel Standard"), QStringLiteral("US PCS"));
    // These three situations start from the hour-old set-up. power-on then switches the set off
    // and on, and failed-recall removes the saved state so the recall fails.
    if (situation == u"recall" || situation == u"power-on" || situation == u"failed-recall")
        setUpAnHourAgo(rig);
    if (situation == u"power-on")
        rig.switchedOffAndOn();
    if (situation == u"failed-recall")
        rig.models.savedStates.clear();
    // A stored serial other than the one setUpAnHourAgo uses, with FastSetup set, so the rig must
    // decide what a new serial means for a fast set-up.
    if (situation == u"new-serial") {
        rig.testSet.TestSetSerial = QStringLiteral("US99999999");
        rig.testSet.FastSetup = true;
    }
    // This is the only row that calls initialize with explicit arguments, passing text 13228 as
    // the third.
    if (situation == u"generic")
        rig.initialize(55, 1, rig.state.Text(13228));
    else
        rig.initialize();

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // The file is written before the comparison, so in writing mode the comparison passes whenever
    // the write succeeded.
    if (qEnvironmentVariableIsSet("VESK_WRITE_TRANSCRIPTS"))
        writeTranscript(name, rig.transcript());
    QCOMPARE(rig.transcript(), readTranscript(name));
    // Every command of the set-up is one the test set knows.
    QCOMPARE(rig.sim.errorQueue(), QStringList());
    QCOMPARE(rig.dialogs.messages().filter(QStringLiteral("Testing aborted")), QStringList());
}

void tst_TestSetControl::sameLinesWithoutPauses_data()
{
    QTest::addColumn<Model>("model");
    QTest::newRow("7361") << Model::Zr7361C;
    QTest::newRow("7361-pcs") << Model::Zr7361CWithPcs;
    QTest::newRow("7361e") << Model::Zr7361E;
}

// With its settling pauses taken away and its time-outs in real time, as the
// set-up benchmark runs it, the set-up goes the same way: no step relies on a
// pause to see the test set change.
void tst_TestSetControl::sameLinesWithoutPauses()
{
    QFETCH(Model, model);
    TestSetRig rig(model);
    if (model != Model::Zr7361C)
        rig.setGlobal(QStringLiteral("RF Channel Standard"), QStringLiteral("US PCS"));
    {
        // The time scale is restored when this block ends, so the transcript compared below comes
        // from a set-up run entirely under the scale.
        const ScopedTimeScale noPauses(1.0, 0.0);
        // Calls InitializeTestSet directly with Rho, 3 and 5 rather than through rig.initialize.
        rig.control.InitializeTestSet(QStringLiteral("Rho"), 3, 5);
    }
    // Reuses the golden file of the goldenTranscripts row with the same tag, so these three tags
    // must match that test's rows.
    QCOMPARE(rig.transcript(), readTranscript(QString::fromLatin1(QTest::currentDataTag())));
}

void tst_TestSetControl::carrierFrequency_data()
{
    QTest::addColumn<QString>("standard");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("narrowType");
    QTest::addColumn<bool>("applyOffset");
    // A column value of 0 means the call must abort; a negative value means the call must return
    // 0.0 without aborting.
    QTest::addColumn<double>("mhz");      // 0: the run is aborted
    QTest::addColumn<QString>("message"); // the abort's message
    // The AMPS rows show 0.03 MHz steps: channel 1 gives 825.03 when transmitting and 870.03 (45
    // MHz higher) when receiving; 991 gives 825 - 0.03 × 32 = 824.04; 1023 gives 825.0.
    QTest::newRow("AMPS 1 TX") << "MS AMPS"
                               << "TX" << 1 << 3 << true << 825.03 << QString();
    QTest::newRow("AMPS 1 RX") << "MS AMPS"
                               << "RX" << 1 << 3 << true << 870.03 << QString();
    QTest::newRow("AMPS 991") << "MS AMPS"
                              << "TX" << 991 << 3 << true << 824.04 << QString();
    QTest::newRow("AMPS 1023") << "MS AMPS"
                               << "TX" << 1023 << 3 << true << 825.0 << QString();
    // Narrow type 1 subtracts 0.01 MHz and type 2 adds 0.01; types 0 and 3 give the centre. With
    // the offset off, type 1 also gives the centre.
    QTest::newRow("AMPS 1 narrow L") << "MS AMPS"
                                     << "TX" << 1 << 1 << true << 825.02 << QString();
    QTest::newRow("AMPS 1 narrow U") << "MS AMPS"
                                     << "TX" << 1 << 2 << true << 825.04 << QString();
    QTest::newRow("AMPS 1 narrow M") << "MS AMPS"
                                     << "TX" << 1 << 0 << true << 825.03 << QString();
    QTest::newRow("AMPS 1 L, offset off") << "MS AMPS"
                                          << "TX" << 1 << 1 << false << 825.03 << QString();
    // Channel 600 gives 1780.0 and channel 601 gives 1715.05, so the expected frequency drops
    // between these adjacent channels.
    QTest::newRow("Kor P1 600") << "Kor PCS P1"
                                << "TX" << 600 << 3 << true << 1780.0 << QString();
    QTest::newRow("Kor P1 601") << "Kor PCS P1"
                                << "TX" << 601 << 3 << true << 1715.05 << QString();
    QTest::newRow("US PCS 25 RX") << "US PCS"
                                  << "RX" << 25 << 3 << true << 1931.25 << QString();
    QTest::newRow("Japan 801") << "Japan CDMA"
                               << "TX" << 801 << 3 << true << 898.0125 << QString();
    // Channel 9999 is no channel: the call returns 0.0 and does not end the run.
    QTest::newRow("no channel") << "MS AMPS"
                                << "TX" << 9999 << 3 << true << -1.0 << QString();
    // 0 and 800 are outside the AMPS channels, and 800 and 1040 outside the Japan ones; each abort
    // names the channel and the function.
    QTest::newRow("AMPS 0") << "MS AMPS"
                            << "TX" << 0 << 3 << true << 0.0
                            << "Error in channel 0. This is 'FNCalculateTxRxFrequency'.";
    QTest::newRow("AMPS 800") << "MS AMPS"
                              << "TX" << 800 << 3 << true << 0.0
                              << "Error in channel 800. This is 'FNCalculateTxRxFrequency'.";
    QTest::newRow("Japan 800") << "Japan CDMA"
                               << "TX" << 800 << 3 << true << 0.0
                               << "Error in channel 800. This is 'FNCalculateTxRxFrequency'.";
    QTest::newRow("Japan 1040") << "Japan CDMA"
                                << "TX" << 1040 << 3 << true << 0.0
                                << "Error in channel 1040. This is 'FNCalculateTxRxFrequency'.";
    // A standard the function does not know aborts with a message naming the RF Channel Standard
    // choice instead of a channel.
    QTest::newRow("unknown standard")
        << "GSM 900"
        << "TX" << 1 << 3 << true << 0.0
        << "Error in Select Case RF Channel Standard, FNCalculateTxRxFrequency. Testing aborted.";
}

void tst_TestSetControl::carrierFrequency()
{
    QFETCH(QString, standard);
    QFETCH(QString, direction);
    QFETCH(int, channel);
    QFETCH(int, narrowType);
    QFETCH(bool, applyOffset);
    QFETCH(double, mhz);
    QFETCH(QString, message);
    TestSetRig rig;
    rig.state.RfChannelStandard = standard;
    rig.testSet.NarrowChannelType = narrowType;
    TestSetUtilities &utilities = rig.control.utilities();
    if (mhz == 0) {
        // Out of range or unknown: the run ends with the message, the program goes on.
        QVERIFY_THROWS_EXCEPTION(TestAbortError,
                                 utilities.FNCalculateTxRxFrequency(direction, channel, applyOffset));
        // The abort marks the run as ended by an error and shows exactly one message.
        QCOMPARE(rig.state.TerminatedByError, VbTrue);
        QCOMPARE(rig.dialogs.messages(), QStringList{message});
        return;
    }
    const double f = utilities.FNCalculateTxRxFrequency(direction, channel, applyOffset);
    // Maps the negative column value back to the 0.0 the call is expected to return.
    QCOMPARE(f, mhz < 0 ? 0.0 : mhz);
}

// Narrow types 1 and 0 add L and M to the NAMPS line, and type 3 gives the wide Cellular line.
// Japan ignores the narrow type, a standard without a header writes nothing, and AMPS with type 7
// aborts.
void tst_TestSetControl::channelHeader_data()
{
    QTest::addColumn<QString>("standard");
    QTest::addColumn<int>("narrowType");
    QTest::addColumn<QString>("line");
    QTest::newRow("AMPS narrow L") << "MS AMPS" << 1 << "~NAMPS Voice/Traffic Channel = 354L";
    QTest::newRow("AMPS narrow M") << "MS AMPS" << 0 << "~NAMPS Voice/Traffic Channel = 354M";
    QTest::newRow("AMPS wide") << "MS AMPS" << 3 << "~Cellular Voice/Traffic Channel = 354";
    QTest::newRow("US PCS") << "US PCS" << 3 << "~US PCS Traffic Channel = 354";
    QTest::newRow("Kor P0") << "Kor PCS P0" << 3 << "~Korean PCS P0 Traffic Channel = 354";
    QTest::newRow("Japan") << "Japan CDMA" << 1 << "~Japan CDMA Traffic Channel = 354";
    QTest::newRow("other standard") << "GSM 900" << 3 << "";
    QTest::newRow("AMPS, unknown type") << "MS AMPS" << 7 << "abort";
}

void tst_TestSetControl::channelHeader()
{
    QFETCH(QString, standard);
    QFETCH(int, narrowType);
    QFETCH(QString, line);
    TestSetRig rig;
    rig.state.RfChannelStandard = standard;
    rig.testSet.NarrowChannelType = narrowType;
    if (line == u"abort") {
        QVERIFY_THROWS_EXCEPTION(TestAbortError, rig.control.utilities().PrintChannelHeader(354));
        // The abort shows text 13427 and writes no header line.
        QCOMPARE(rig.dialogs.messages(), QStringList{rig.state.Text(13427)});
        QCOMPARE(rig.resultLines(), QStringList());
        return;
    }
    rig.control.utilities().PrintChannelHeader(354);
    QCOMPARE(rig.resultLines(), line.isEmpty() ? QStringList() : QStringList{line});
    QCOMPARE(rig.dialogs.messages(), QStringList());
}

void tst_TestSetControl::minFromPlanOrOperator_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("from");
    // Each answer is queued in order for the next input prompt; "-" is queued as no value, which
    // is how a cancel is scripted.
    QTest::addColumn<QStringList>("answers"); // "-": the operator cancels
    QTest::addColumn<QList<int>>("number");   // area, exchange, line
    QTest::addColumn<int>("prompts");
    // With the number taken from the plan, "0123456789" splits as 012, 345 and 6789, so the area
    // is the integer 12 and nothing is asked.
    QTest::newRow("from the plan") << "Entered Thru Parameter"
                                   << "Phone Number" << QStringList() << QList<int>{12, 345, 6789} << 0;
    // A cancel, an empty answer and a non-numeric answer must give 0, 456 and 7890 after three
    // prompts.
    QTest::newRow("asked, all defaults")
        << "Always Ask For"
        << "RECC" << QStringList{"-", "", "cont"} << QList<int>{0, 456, 7890} << 3;
    // An area of 1000 is refused and asked again, so four answers are used: 1000, then 999, 12 and
    // 3.
    QTest::newRow("area 1000 asked again")
        << "Always Ask For"
        << "RECC" << QStringList{"1000", "999", "12", "3"} << QList<int>{999, 12, 3} << 4;
    // "0100" is read as the integer 100.
    QTest::newRow("if needed, unknown")
        << "If Needed"
        << "RECC" << QStringList{"201", "555", "0100"} << QList<int>{201, 555, 100} << 3;
}

void tst_TestSetControl::minFromPlanOrOperator()
{
    QFETCH(QString, how);
    QFETCH(QString, from);
    QFETCH(QStringList, answers);
    QFETCH(QList<int>, number);
    QFETCH(int, prompts);
    TestSetRig rig;
    rig.setGlobal(QStringLiteral("Call Processing Analog How Phone Number is Entered"), how);
    rig.setGlobal(QStringLiteral("Call Processing Analog Get MIN From Where?"), from);
    rig.setGlobal(QStringLiteral("Call Processing Analog Phone Number"), QStringLiteral("0123456789"));
    for (const QString &answer : answers)
        rig.dialogs.answerInput(answer == u"-" ? std::nullopt : std::optional<QString>(answer));
    rig.initialize();
    // The stored MIN must equal FormatMin2 of the area followed by FormatMin1 of exchange and
    // line, 34 characters in all.
    QCOMPARE(rig.testSet.MIN,
             TestSetControl::FormatMin2(number[0]) + TestSetControl::FormatMin1(number[1], number[2]));
    QCOMPARE(rig.testSet.MIN.size(), 34);
    int asked = 0;
    // Beeps are recorded by their index in the asked list, so each input prompt's own index must
    // be among them.
    for (int i = 0; i < rig.dialogs.asked().size(); ++i) {
        if (rig.dialogs.asked().at(i).kind != ScriptedDialogs::Kind::Input)
            continue;
        ++asked;
        // Each prompt comes right after a beep.
        QVERIFY2(rig.dialogs.beeps().contains(i), qPrintable(rig.dialogs.asked().at(i).text));
    }
    QCOMPARE(asked, prompts);
}

// The highest NID, 65535, must give 65534 as the neighbour NID, sent beside SID 4145.
void tst_TestSetControl::neighbourNidOfTheLastNid()
{
    TestSetRig rig;
    rig.setGlobal(QStringLiteral("Call Processing Digital NID Number"), QStringLiteral("65535"));
    rig.initialize();
    QVERIFY(rig.received(QStringLiteral("CDMA:CELL:CONF:NID 65535;SID 4145")));
    QVERIFY(rig.received(QStringLiteral("CDMA:CELL:CONF:RNID 65534")));
}

void tst_TestSetControl::sourceLevel_data()
{
    QTest::addColumn<Model>("model");
    QTest::addColumn<QString>("port");
    QTest::addColumn<double>("loss");
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<QStringList>("sent");
    // Rows send the level in dBm. -135 is raised to the floor of -130, -60.004 becomes -60 and is
    // sent once for two equal calls, and -50.505 rounds to -50.51.
    QTest::newRow("floor") << Model::Zr7361C << "Single" << 0.0 << QList<double>{-135}
                           << QStringList{"CDMA:CELL:ASEC:BWP -130dBm"};
    QTest::newRow("same level once") << Model::Zr7361C << "Single" << 0.0 << QList<double>{-60.004, -60.004}
                                     << QStringList{"CDMA:CELL:ASEC:BWP -60dBm"};
    QTest::newRow("rounded to hundredths") << Model::Zr7361C << "Single" << 0.0 << QList<double>{-50.505}
                                           << QStringList{"CDMA:CELL:ASEC:BWP -50.51dBm"};
    // The remaining rows show that the model, the port mode and the loss all shift the level sent
    // for -5 dBm: -13.01, -10.5, -20 and -16.
    QTest::newRow("PCS Dual loss 3") << Model::Zr7361CWithPcs << "Dual" << 3.0 << QList<double>{-5}
                                     << QStringList{"CDMA:CELL:ASEC:BWP -13.01dBm"};
    QTest::newRow("no PCS Dual loss 3")
        << Model::Zr7361C << "Dual" << 3.0 << QList<double>{-5} << QStringList{"CDMA:CELL:ASEC:BWP -10.5dBm"};
    QTest::newRow("no PCS Single") << Model::Zr7361C << "Single" << 0.0 << QList<double>{-5}
                                   << QStringList{"CDMA:CELL:ASEC:BWP -20dBm"};
    QTest::newRow("5183") << Model::W5183A << "Single" << 1.0 << QList<double>{-5}
                          << QStringList{"CDMA:CELL:ASEC:BWP -16dBm"};
}

void tst_TestSetControl::sourceLevel()
{
    QFETCH(Model, model);
    QFETCH(QString, port);
    QFETCH(double, loss);
    QFETCH(QList<double>, levels);
    QFETCH(QStringList, sent);
    TestSetRig rig(model);
    // Uses the same loss in both directions, then opens the path-loss data for Phone under MS
    // AMPS, ignoring its messages.
    rig.withPathLoss(loss, loss);
    rig.state.PathLoss->Initialize(rig.state.PathLossDb, QStringLiteral("Phone"), [](const QString &) {});
    rig.state.PathLoss->setChannelStandard(QStringLiteral("MS AMPS"));
    rig.setGlobal(QStringLiteral("Single or Dual RF Port Testing"), port);
    // No initialize runs here, so the PCS and 5183 flags are set by hand from the model.
    rig.testSet.HasPcsInterface = model != Model::Zr7361C;
    rig.testSet.TestSetIs5183 = model == Model::W5183A;
    for (const double level : levels)
        rig.control.utilities().SetCdmaSourceLevel(level);
    QCOMPARE(rig.transcript().filter(QStringLiteral("BWP")), sent);
    // The cell was off: it is switched on once.
    QCOMPARE(rig.transcript().count(QStringLiteral("CDMA:CELL:ASEC:STAT ON")), 1);
}

void tst_TestSetControl::portMode_data()
{
    QTest::addColumn<Model>("model");
    QTest::addColumn<QString>("port");
    QTest::addColumn<double>("down");
    QTest::addColumn<double>("up");
    QTest::addColumn<QStringList>("sent");
    // In each row the losses are sent negated. Single mode uses RF In and RF Out with the down
    // loss on RFIN. Dual without PCS puts the down loss on DUPL and the up loss on ANT. Dual with
    // PCS puts the up loss on RFIN instead.
    QTest::newRow("Single") << Model::Zr7361CWithPcs << "Single" << 2.5 << 3.0
                            << QStringList{"CONF:OFL:MODE 'On'", "RFAN:INP 'RF In';:RFG:OUTP 'RF Out'",
                                           "CONF:OFL:RFIN -2.5"};
    QTest::newRow("Dual without PCS") << Model::Zr7361C << "Dual" << 2.5 << 3.0
                                      << QStringList{"CONF:OFL:MODE 'On'", "RFAN:INP 'ANT';:RFG:OUTP 'DUPL'",
                                                     "CONF:OFL:DUPL -2.5", "CONF:OFL:ANT -3"};
    QTest::newRow("Dual 5183") << Model::W5183A << "Dual" << 2.5 << 3.0
                               << QStringList{"CONF:OFL:MODE 'On'", "RFAN:INP 'ANT';:RFG:OUTP 'DUPL'",
                                              "CONF:OFL:DUPL -2.5", "CONF:OFL:ANT -3"};
    QTest::newRow("Dual with PCS") << Model::Zr7361CWithPcs << "Dual" << 2.5 << 3.0
                                   << QStringList{"CONF:OFL:MODE 'On'", "RFAN:INP 'RF In';:RFG:OUTP 'Only'",
                                                  "CONF:OFL:DUPL -2.5", "CONF:OFL:RFIN -3"};
    // A gain or no loss still gives one well-formed number.
    QTest::newRow("negative loss") << Model::Zr7361C << "Dual" << -1.5 << 0.0
                                   << QStringList{"CONF:OFL:MODE 'On'", "RFAN:INP 'ANT';:RFG:OUTP 'DUPL'",
                                                  "CONF:OFL:DUPL 1.5", "CONF:OFL:ANT 0"};
}

void tst_TestSetControl::portMode()
{
    QFETCH(Model, model);
    QFETCH(QString, port);
    QFETCH(double, down);
    QFETCH(double, up);
    QFETCH(QStringList, sent);
    TestSetRig rig(model);
    rig.withPathLoss(down, up);
    rig.state.PathLoss->Initialize(rig.state.PathLossDb, QStringLiteral("Phone"), [](const QString &) {});
    rig.state.PathLoss->setChannelStandard(QStringLiteral("MS AMPS"));
    rig.setGlobal(QStringLiteral("Single or Dual RF Port Testing"), port);
    rig.testSet.HasPcsInterface = model != Model::Zr7361C;
    rig.testSet.TestSetIs5183 = model == Model::W5183A;
    rig.control.calibration().SetRfPortMode();
    QCOMPARE(rig.transcript(), sent);
}

// In each row one calibration fails: its prompt or progress line is followed by "Calibration
// skipped.", its flag stays clear, and the other two flags are set.
void tst_TestSetControl::failuresThatLookedLikeSuccess_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("lines");  // results lines the set-up adds
    QTest::addColumn<QString>("stillClear"); // the calibration left to do
    QTest::newRow("no filter reference")
        << "fm" << QStringList{"!Calculating 6kHz bandpass filter unflatness . . .", "Calibration skipped."}
        << "FilterCal";
    QTest::newRow("phone keeps transmitting")
        << "transmitting" << QStringList{"!Zeroing average power . . .", "Calibration skipped."}
        << "AnalogZero";
    QTest::newRow("calibration declined")
        << "declined"
        << QStringList{"!Channel Power is UNCALIBRATED.  Continue with Channel Power Calibration?",
                       "Calibration skipped."}
        << "ChannelPowerCal";
    QTest::newRow("calibration failed, skipped")
        << "failed" << QStringList{"!Error in Channel Power Calibration.", "Calibration skipped."}
        << "ChannelPowerCal";
}

void tst_TestSetControl::failuresThatLookedLikeSuccess()
{
    QFETCH(QString, failure);
    QFETCH(QStringList, lines);
    QFETCH(QString, stillClear);
    TestSetRig rig;
    // Presets the filter value so the fm row can check that a failed reading leaves it untouched.
    rig.testSet.SixkhzBPF6000 = 0.25f;
    if (failure == u"fm")
        rig.models.fmDeviationHz.reset();
    if (failure == u"transmitting")
        rig.models.phonePowerWatts = 0.5; // 27 dBm
    if (failure == u"declined")
        rig.dialogs.answerMessage(Dialogs::Answer::No);
    if (failure == u"failed") {
        rig.models.channelCalibrationFails = true;
        rig.dialogs.answerMessage(Dialogs::Answer::Yes); // calibrate
        rig.dialogs.answerMessage(Dialogs::Answer::Ok);  // cable
        rig.dialogs.answerMessage(Dialogs::Answer::No);  // give up
    }
    const QString oldDate = rig.testSet.OldDate;
    rig.initialize();
    const QStringList all = rig.resultLines();
    // The expected lines must appear consecutively, starting where the first of them occurs.
    QCOMPARE(all.mid(all.indexOf(lines.first()), lines.size()), lines);
    const QMap<QString, bool> flags{{"FilterCal", rig.testSet.FilterCal},
                                    {"AnalogZero", rig.testSet.AnalogZero},
                                    {"ChannelPowerCal", rig.testSet.ChannelPowerCal}};
    for (auto it = flags.cbegin(); it != flags.cend(); ++it)
        QCOMPARE(it.value(), it.key() != stillClear);
    if (failure == u"fm")
        QCOMPARE(rig.testSet.SixkhzBPF6000, 0.25f);
    if (failure == u"transmitting")
        QVERIFY(!rig.received(QStringLiteral("RFAN:PME:ZERO;")));
    // Without a channel power calibration, the calibration date must stay as it was.
    if (stillClear == u"ChannelPowerCal")
        QCOMPARE(rig.testSet.OldDate, oldDate);
}

// Each value holds a single quote followed by more text, so that, placed unchecked inside a quoted
// parameter, it would add further commands or parameters to the line.
void tst_TestSetControl::quotedParametersAreChecked_data()
{
    QTest::addColumn<Model>("model");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("value");
    QTest::newRow("ACST") << Model::Zr7361CWithPcs << "Alternate Channel Power Calibration Bands"
                          << "None';*RST";
    QTest::newRow("MMT") << Model::Zr7361C << "CDMA Negative Time Offset"
                         << "Normal'\nCLE '_sys_int";
    QTest::newRow("RFCS") << Model::Zr7361CWithPcs << "RF Channel Standard"
                          << "US PCS';:*RST;'";
}

void tst_TestSetControl::quotedParametersAreChecked()
{
    QFETCH(Model, model);
    QFETCH(QString, code);
    QFETCH(QString, value);
    TestSetRig rig(model);
    rig.setGlobal(code, value);
    // The set-up must abort, and its last message must quote the setting name and the value.
    QVERIFY(!rig.initializeAborts().isEmpty());
    QCOMPARE(rig.dialogs.messages().last(),
             code + QStringLiteral(" '") + value + QStringLiteral("'. Testing aborted."));
    // Only lines starting with CONF:RFD may carry the value's first four characters.
    for (const QString &line : rig.transcript())
        QVERIFY2(!line.contains(value.left(4)) || line.startsWith(QLatin1String("CONF:RFD")),
                 qPrintable(line));
}

void tst_TestSetControl::serialsAreComparedTrimmed()
{
    // The test set reports its serial with trailing spaces; trimmed, it matches the stored one, so
    // the state is recalled rather than reset, and the trimmed serial is stored.
    TestSetRig rig(Model::Zr7361C, QStringLiteral("US40012345  "));
    setUpAnHourAgo(rig);
    rig.initialize();
    QVERIFY(rig.received(QStringLiteral("REC '_sys_int'")));
    QVERIFY(!rig.received(QStringLiteral("*RST")));
    QCOMPARE(rig.testSet.TestSetSerial, QStringLiteral("US40012345"));
}

void tst_TestSetControl::powerCycleIsSeen_data()
{
    QTest::addColumn<QString>("change"); // what happened to the set since its last set-up
    QTest::addColumn<bool>("cycled");
    QTest::newRow("stayed on") << "" << false;
    // The link's opening cleared the power-on bit of the event status
    // register; the enable register still tells.
    QTest::newRow("switched off and on") << "power" << true;
    // 9.91E+37 is the answer these rows use for an unanswered query. Either register left
    // unanswered counts as a power cycle, as does an event status of 128, the IEEE 488.2 power-on
    // bit.
    QTest::newRow("event query unanswered") << "esr" << true;
    QTest::newRow("enable query unanswered") << "ese" << true;
    QTest::newRow("power-on bit still there") << "bit" << true;
}

void tst_TestSetControl::powerCycleIsSeen()
{
    QFETCH(QString, change);
    QFETCH(bool, cycled);
    TestSetRig rig;
    setUpAnHourAgo(rig);
    if (change == u"power")
        rig.switchedOffAndOn();
    if (change == u"esr")
        rig.sim.setAnswer(QStringLiteral("*ESR?"), QStringLiteral("9.91E+37"));
    if (change == u"ese")
        rig.sim.setAnswer(QStringLiteral("*ESE?"), QStringLiteral("9.91E+37"));
    if (change == u"bit")
        rig.sim.setAnswer(QStringLiteral("*ESR?"), QStringLiteral("128"));
    rig.initialize();
    // A power cycle means a reset instead of a recall, a fresh SAVE of the state and the filter
    // calibration redone; FastSetup stays set either way.
    QCOMPARE(rig.received(QStringLiteral("*RST")), cycled);
    QCOMPARE(rig.received(QStringLiteral("REC '_sys_int'")), !cycled);
    // Switched on again: set up from scratch, the global state stored again,
    // every calibration redone.
    QCOMPARE(rig.received(QStringLiteral("SAVE '_sys_int'")), cycled);
    QCOMPARE(rig.received(QStringLiteral("AFAN:FILT1 '6KHZ BPF'")), cycled);
    QVERIFY(rig.testSet.FastSetup);
    // The set-up leaves the enable register set, so the next one can tell.
    QVERIFY(rig.sim.processLine(QStringLiteral("*ESE?")).answer != QStringLiteral("0"));
}

void tst_TestSetControl::rfGeneratorCalibrationCountsOnlyWhenItEnded_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("ended") << true;
    QTest::newRow("wait for its end timed out") << false;
}

// Answering CONF:TIME? with 9.91E+37 makes the wait for the calibration's end time out. The
// calibration command is still sent, but the flag stays clear and the progress line stays in the
// results.
void tst_TestSetControl::rfGeneratorCalibrationCountsOnlyWhenItEnded()
{
    QFETCH(bool, answered);
    TestSetRig rig(Model::Zr7361CWithPcs);
    rig.setGlobal(QStringLiteral("RF Channel Standard"), QStringLiteral("US PCS"));
    if (!answered)
        rig.sim.setAnswer(QStringLiteral("CONF:TIME?"), QStringLiteral("9.91E+37"));
    rig.initialize();
    QVERIFY(rig.received(QStringLiteral("CONF:RFS:CAL")));
    QCOMPARE(rig.testSet.RFGenCal, answered);
    QCOMPARE(rig.resultLines().contains(QStringLiteral("!Calibrating RF Generator Levels . . .")), !answered);
}

void tst_TestSetControl::calibrationStatusThatIsNoRegisterValue_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("read");
    QTest::newRow("calibrated") << "0" << true;
    // The highest 32-bit value whose "failed" bit (6) is clear.
    QTest::newRow("high register value") << "2147483583" << true;
    QTest::newRow("lowest register value") << "-2147483648" << true;
    QTest::newRow("beyond 32 bits, below") << "-3E+09" << false;
    QTest::newRow("beyond 32 bits, above") << "5E+09" << false;
    QTest::newRow("no answer") << "9.91E+37" << false;
    // 2147483647 is refused because the link uses it for no answer, and 64.5 because a register
    // holds only whole numbers.
    QTest::newRow("the link's no-answer bound") << "2147483647" << false;
    QTest::newRow("a fraction") << "64.5" << false;
}

// A calibration status that is no whole 32-bit number is a failed read: the
// run ends as on a status read that timed out, never as a calibration done.
void tst_TestSetControl::calibrationStatusThatIsNoRegisterValue()
{
    QFETCH(QString, answer);
    QFETCH(bool, read);
    TestSetRig rig;
    rig.sim.setAnswer(QStringLiteral("STATus:CALibration:EVENt?"), answer);
    // An empty string means no abort; otherwise it holds the abort message, which must be text
    // 13374.
    const QString aborted = rig.initializeAborts();
    QCOMPARE(aborted.isEmpty(), read);
    if (!read)
        QCOMPARE(aborted, rig.state.Text(13374));
    QCOMPARE(rig.testSet.ChannelPowerCal, read);
}

void tst_TestSetControl::calibrationsLapseAfterADay_data()
{
    QTest::addColumn<QString>("calibrated"); // hours before now, or a stored text
    QTest::addColumn<bool>("lapsed");
    QTest::newRow("23 hours ago") << "23" << false;
    QTest::newRow("25 hours ago") << "25" << true;
    // calibrated.size() <= 2 decides between a number of hours and a stored text: "-2" is two
    // characters, so it means two hours ahead, while "10190" is used as the date text itself.
    QTest::newRow("in the future") << "-2" << true;
    QTest::newRow("old stored text") << "10190" << true;
}

void tst_TestSetControl::calibrationsLapseAfterADay()
{
    QFETCH(QString, calibrated);
    QFETCH(bool, lapsed);
    TestSetRig rig;
    setUpAnHourAgo(rig);
    const QDateTime now(QDate(2026, 3, 1), QTime(0, 30), Qt::UTC);
    // A fixed clock keeps the hour arithmetic and the stored date independent of when the test
    // runs.
    rig.control.setClock([now] { return now; });
    rig.testSet.OldDate =
        calibrated.size() <= 2 ? now.addSecs(-3600 * calibrated.toInt()).toString(Qt::ISODate) : calibrated;
    // Channel power is reported as calibrated, so only the date can trigger the zeroing.
    rig.models.channelPowerUncalibrated = false;
    rig.initialize();
    QCOMPARE(rig.received(QStringLiteral("RFAN:PME:ZERO;")), lapsed);
    QCOMPARE(rig.received(QStringLiteral("MEAS:CDM:AVGP:ZERO")), lapsed);
    // The filter does not lapse with time.
    QVERIFY(!rig.received(QStringLiteral("AFAN:FILT1 '6KHZ BPF'")));
    // When the calibrations lapse, OldDate must become the fixed now.
    QCOMPARE(rig.testSet.OldDate, lapsed ? now.toString(Qt::ISODate) : rig.testSet.OldDate);
}

void tst_TestSetControl::demonstrationKeepsTheStoredSerial()
{
    TestSetRig rig;
    rig.state.DemoMode = VbTrue;
    rig.testSet.TestSetSerial = QStringLiteral("US40012345");
    rig.initialize();
    QCOMPARE(rig.state.TestSetSerial, QStringLiteral("1234567890"));
    QCOMPARE(rig.testSet.TestSetSerial, QStringLiteral("US40012345"));
    QCOMPARE(rig.transcript(), QStringList());
    // The demonstration's first channel gets its header.
    QCOMPARE(rig.resultLines().last(), QStringLiteral("~Cellular Voice/Traffic Channel = 333"));
}

void tst_TestSetControl::channelChangeMovesTheTestSet()
{
    // The set-up sends channel 283 once. Changing to 777 must move both the test set and the
    // path-loss channel, then re-send the Single port mode with the 2.0 down loss as RFIN -2.
    TestSetRig rig;
    rig.withPathLoss(2.0, 2.5);
    rig.initialize();
    QCOMPARE(rig.transcript().count(QStringLiteral("CDMA:RFCH 283")), 1);
    rig.sim.clearTranscript();
    rig.state.CurrentChannel = 777;
    QString name = QStringLiteral("Rho");
    rig.control.SelectChannelStandard(name);
    QCOMPARE(rig.state.PathLoss->ChannelNumber(), qint16(777));
    QCOMPARE(rig.transcript(), (QStringList{"CDMA:RFCH 777", "CONF:OFL:MODE 'On'",
                                            "RFAN:INP 'RF In';:RFG:OUTP 'RF Out'", "CONF:OFL:RFIN -2"}));
    // The same channel again moves nothing.
    rig.sim.clearTranscript();
    rig.control.SelectChannelStandard(name);
    QCOMPARE(rig.transcript(), QStringList());
}

QTEST_MAIN(tst_TestSetControl)
#include "tst_TestSetControl.moc"
