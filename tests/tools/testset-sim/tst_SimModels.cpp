/*
 * Tests the simulated CDMA test-set models, each built as a SimModels on a SimTestSet whose
 * processLine then answers the model's commands. The tests read identity and options per model
 * name, the event status left by power-on and state recall, call, protocol, calibration and audio
 * readings, and the public knobs (callStaysConnected, channelCalibrationFails, fmDeviationHz,
 * phonePowerWatts) that steer what the model reports. A model's commands are installed only while
 * it lives, and ask sends one line and returns just its answer text.
 */
#include "tools/testset-sim/SimModels.h"
#include "tools/testset-sim/SimTestSet.h"

#include <QtTest>

using namespace vesk::sim;
using Model = SimModels::Model;

Q_DECLARE_METATYPE(Model)

// The CDMA test sets the instrument set-up talks to.
class tst_SimModels : public QObject {
    Q_OBJECT

    static QString ask(SimTestSet &sim, const QString &line) { return sim.processLine(line).answer; }

private slots:
    void identityAndOptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("options");
        // Each row maps a name that modelNamed accepts to the model field of *IDN? and to the full
        // *OPT? answer.
        QTest::newRow("7361") << "7361"
                              << "7361C"
                              << "6KHZ BPF,C-MESSAGE,0,0";
        QTest::newRow("7361 with PCS") << "7361pcs"
                                       << "7361C"
                                       << "6KHZ BPF,C-MESSAGE,0,63019";
        QTest::newRow("7361E") << "7361E"
                               << "7361E"
                               << "0,6KHZ BPF,C-MESSAGE,0,63019";
        QTest::newRow("5183") << "5183"
                              << "5183A"
                              << "0,6KHZ BPF,C-MESSAGE,0";
    }
    void identityAndOptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, model);
        QFETCH(QString, options);
        SimTestSet sim;
        const std::optional<Model> named = SimModels::modelNamed(name);
        QVERIFY(named);
        SimModels models(sim, *named, QStringLiteral("KR1"));
        // section(',', 1, 2) keeps the second and third comma fields, the model and the serial
        // passed to the constructor, here for example 7361C,KR1.
        QCOMPARE(ask(sim, QStringLiteral("*IDN?")).section(u',', 1, 2), model + QStringLiteral(",KR1"));
        QCOMPARE(ask(sim, QStringLiteral("*OPT?")), options);
        // A name with no model behind it gives an empty optional.
        QVERIFY(!SimModels::modelNamed(QStringLiteral("8920")));
    }

    void eventStatusOfPowerOnAndRecall()
    {
        SimTestSet sim;
        SimModels models(sim, Model::Zr7361C);
        // Construction leaves the power-on bit (128) in the event status register; reading it
        // returns 128 and clears it, so the next read gives 0.
        QCOMPARE(ask(sim, QStringLiteral("*ESE 128;*ESR?")), QStringLiteral("128"));
        QCOMPARE(ask(sim, QStringLiteral("*ESR?")), QStringLiteral("0"));
        // Recalling the state before any SAVE sets the execution error bit (16); after SAVE the
        // recall is clean, and after CLE it sets the bit again.
        QCOMPARE(ask(sim, QStringLiteral("REC '_sys_int';*ESR?")), QStringLiteral("16"));
        sim.processLine(QStringLiteral("SAVE '_sys_int'"));
        QCOMPARE(ask(sim, QStringLiteral("REC '_sys_int';*ESR?")), QStringLiteral("0"));
        sim.processLine(QStringLiteral("CLE '_sys_int'"));
        QCOMPARE(ask(sim, QStringLiteral("REC '_sys_int';*ESR?")), QStringLiteral("16"));
    }

    void callDropsOnEnd_data()
    {
        QTest::addColumn<bool>("staysConnected");
        QTest::newRow("drops") << false;
        QTest::newRow("stays") << true;
    }
    void callDropsOnEnd()
    {
        QFETCH(bool, staysConnected);
        SimTestSet sim;
        SimModels models(sim, Model::Zr7361E);
        // The knob is set before the call ends: the condition register reads 8 while the call is
        // up, and after CDMA:CALL:END drops to 0 unless callStaysConnected keeps it at 8.
        models.callStaysConnected = staysConnected;
        QCOMPARE(ask(sim, QStringLiteral("STATUS:CDMA:CONDITION?")), QStringLiteral("8"));
        sim.processLine(QStringLiteral("CDMA:CALL:END"));
        // Long and short forms of the same query reach the same handler.
        QCOMPARE(ask(sim, QStringLiteral("STAT:CDMA:COND?")),
                 staysConnected ? QStringLiteral("8") : QStringLiteral("0"));
    }

    void protocolAndCellAnswerAsSet()
    {
        SimTestSet sim;
        SimModels models(sim, Model::Zr7361CWithPcs);
        // A protocol set in mixed case is answered upper-cased and in double quotes.
        sim.processLine(QStringLiteral("CDMA:CELL:PROT 'Kor PCS'"));
        QCOMPARE(ask(sim, QStringLiteral("CDMA:CELL:PROT?")), QStringLiteral("\"KOR PCS\""));
        QCOMPARE(ask(sim, QStringLiteral("CDMA:CELL:ASEC:STAT?")), QStringLiteral("0"));
        // The semicolons keep the level at CDMA:CELL:ASEC, so PIL and STAT are its nodes, and
        // values with dBm and dB units are accepted.
        sim.processLine(QStringLiteral("CDMA:CELL:ASEC:BWP -50dBm;PIL -7dB;STAT ON"));
        QCOMPARE(ask(sim, QStringLiteral("CDMA:CELL:ASEC:STAT?")), QStringLiteral("1"));
        sim.processLine(QStringLiteral("DISP DUPLEX"));
        QCOMPARE(ask(sim, QStringLiteral("DISP?")), QStringLiteral("DUPLEX"));
    }

    void channelPowerCalibration_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("uncalibrated");
        // A successful calibration leaves the calibration event register at 0 and clears the
        // uncalibrated flag; a failing one sets 64 and leaves the flag at 1.
        QTest::newRow("succeeds") << false << "0"
                                  << "0";
        QTest::newRow("fails") << true << "64"
                               << "1";
    }
    void channelPowerCalibration()
    {
        QFETCH(bool, fails);
        QFETCH(QString, events);
        QFETCH(QString, uncalibrated);
        SimTestSet sim;
        SimModels models(sim, Model::Zr7361C);
        models.channelCalibrationFails = fails;
        QCOMPARE(ask(sim, QStringLiteral("MEAS:CDM:CHAN:UNC?")), QStringLiteral("1"));
        sim.processLine(QStringLiteral("MEAS:CDM:CHAN:CAL"));
        QCOMPARE(ask(sim, QStringLiteral("STAT:CAL:EVEN?")), events);
        // Reading the event register clears it, so the second read is 0 either way.
        QCOMPARE(ask(sim, QStringLiteral("STAT:CAL:EVEN?")), QStringLiteral("0"));
        QCOMPARE(ask(sim, QStringLiteral("MEAS:CDM:CHAN:UNC?")), uncalibrated);
    }

    void filterReadingsAndPhonePower()
    {
        SimTestSet sim;
        SimModels models(sim, Model::Zr7361C);
        // The FM reading starts at 2000 and follows the analyser filter and the audio generator's
        // frequency as the next lines show; with fmDeviationHz reset there is no reading and the
        // query answers 9.91E+37.
        QCOMPARE(ask(sim, QStringLiteral("MEAS:AFR:FM?")), QStringLiteral("2000"));
        sim.processLine(QStringLiteral("AFAN:FILT1 '6KHZ BPF'"));
        QCOMPARE(ask(sim, QStringLiteral("MEAS:AFR:FM?")), QStringLiteral("1990"));
        sim.processLine(QStringLiteral("AFG1:FREQ 5970"));
        QCOMPARE(ask(sim, QStringLiteral("MEAS:AFR:FM?")), QStringLiteral("1960"));
        models.fmDeviationHz.reset();
        QCOMPARE(ask(sim, QStringLiteral("MEAS:AFR:FM?")), QStringLiteral("9.91E+37"));
        // phonePowerWatts is reported as it stands by the power query.
        models.phonePowerWatts = 0.5;
        QCOMPARE(ask(sim, QStringLiteral("MEAS:RFR:POW?")), QStringLiteral("0.5"));
    }

    void unknownCommandIsAnInstrumentError()
    {
        SimTestSet sim;
        SimModels models(sim, Model::W5183A);
        sim.processLine(QStringLiteral("CONF:OFL:MODE 'On'"));
        // A command the model accepts queues no error; one it lacks queues the test set's
        // undefined header error.
        QCOMPARE(sim.errorQueue(), QStringList());
        sim.processLine(QStringLiteral("CDMA:CELL:CONF:WARP 9"));
        QCOMPARE(ask(sim, QStringLiteral("SYST:ERR?")), QStringLiteral("-113,\"Undefined header\""));
    }

    // A model's commands go with it: a test set that outlives the test's
    // model (as one serving from its own thread does) never calls into it,
    // and keeps what others installed.
    void modelTakesItsCommandsBack()
    {
        SimTestSet sim;
        sim.setAnswer(QStringLiteral("DISP?"), QStringLiteral("MINE"));
        {
            // The model's DISP? answer replaces the earlier setAnswer only while the model lives.
            SimModels models(sim, Model::Zr7361C);
            QCOMPARE(ask(sim, QStringLiteral("CDMA:CELL:PROT?")), QStringLiteral("\"IS-95A\""));
            QCOMPARE(ask(sim, QStringLiteral("DISP?")), QStringLiteral("CCNT"));
        }
        // With the model gone its protocol query has no handler, so the line yields no answer.
        QVERIFY(!sim.processLine(QStringLiteral("CDMA:CELL:PROT?")).hasAnswer);
        QCOMPARE(ask(sim, QStringLiteral("DISP?")), QStringLiteral("MINE"));
    }
};

QTEST_MAIN(tst_SimModels)
#include "tst_SimModels.moc"
