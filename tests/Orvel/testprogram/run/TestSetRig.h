#pragma once

#include "RunRig.h"
#include "SimDirectLink.h"

#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/run/TestAbortError.h"
#include "Orvel/testprogram/run/TestSetControl.h"
#include "Orvel/testprogram/run/TestSetState.h"
#include "tests/Orvel/testprogram/data/TestFixtures.h"
#include "tools/testset-sim/SimModels.h"
#include "tools/testset-sim/SimTestSet.h"

#include "common/EventWait.h"

#include <QMap>

namespace vesk::test {

// The plan's global parameters a set-up reads, as a sample plan sets them.
inline QMap<QString, QString> defaultGlobals()
{
    return {
        {QStringLiteral("RF Channel Standard"), QStringLiteral("MS AMPS")},
        {QStringLiteral("CDMA Protocol Standard"), QStringLiteral("IS-95A")},
        {QStringLiteral("Call Processing Analog Initial Voice Channel Type"), QStringLiteral("Wide")},
        {QStringLiteral("Call Processing Analog How Phone Number is Entered"),
         QStringLiteral("Entered Thru Parameter")},
        {QStringLiteral("Call Processing Analog Get MIN From Where?"), QStringLiteral("Phone Number")},
        {QStringLiteral("Call Processing Analog Phone Number"), QStringLiteral("5551234567")},
        {QStringLiteral("Call Processing Digital NID Number"), QStringLiteral("1")},
        {QStringLiteral("Call Processing Digital BID Number"), QStringLiteral("2")},
        {QStringLiteral("Alternate Channel Power Calibration Bands"), QStringLiteral("None")},
        {QStringLiteral("CDMA Negative Time Offset"), QStringLiteral("Normal")},
        {QStringLiteral("CDMA Channel Power Measurement Interval (Seconds)"), QStringLiteral("0.5")},
        {QStringLiteral("Single or Dual RF Port Testing"), QStringLiteral("Single")},
        {QStringLiteral("Pause After Initialization"), QStringLiteral("No")},
        {QStringLiteral("CDMA Cell Site Escape Mode"), QStringLiteral("Off")},
        {QStringLiteral("Rate Set Selection"), QStringLiteral("9600")},
    };
}

// The plan's global parameters as the rows of the run's parameter query
// (all at step 0).
inline Database::Rows globalsRows(const QMap<QString, QString> &values)
{
    Database::Rows rows;
    rows.fields = {QStringLiteral("Test Step"), QStringLiteral("Code Name"), QStringLiteral("Parm Value")};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rows.rows << QVariantList{0, it.key(), it.value()};
    return rows;
}

// A path-loss database with one phone model whose cable loses `down` and
// `up` dB on every channel of every standard.
inline void makePathLoss(Database &db, const QString &file, double down, double up)
{
    db.open(makeStationFile(file, QStringLiteral("pathloss"), QStringLiteral("PATH LOSS")));
    db.executeScript(QStringLiteral(R"(
INSERT INTO PathNames VALUES ('Cable');
CREATE TABLE "Cable" ("ChanStdID" LONG, "Channel" INTEGER, "DownLink Loss" DOUBLE, "UpLink Loss" DOUBLE);
INSERT INTO "Phone Models" VALUES ('Phone', 'Cable');
)"));
    int id = 1;
    for (const char *standard : {"MS AMPS", "US PCS", "Kor PCS P0", "Kor PCS P1", "Japan CDMA"}) {
        db.execute(QStringLiteral("INSERT INTO ChanStandards VALUES (?, ?)"), {id, QLatin1String(standard)});
        db.execute(QStringLiteral("INSERT INTO \"Cable\" VALUES (?, 1, ?, ?)"), {id, down, up});
        ++id;
    }
}

// The instrument set-up against a simulated CDMA test set straight through a
// link, with the plan's global parameters in the run state.
class TestSetRig {
public:
    explicit TestSetRig(sim::SimModels::Model model = sim::SimModels::Model::Zr7361C,
                        const QString &serial = QStringLiteral("US40012345"))
        : models(sim, model, serial)
    {
        state.Catalogue = [this](int id) { return catalogue.LxdLoadString(id); };
        state.RunResults.setCatalogue(state.Catalogue);
        state.LinkControl = &direct;
        ombus.connectLink(direct);
        state.DemoMode = VbFalse;
        state.FirstStep = VbTrue;
        state.TestFrame = &frame;
        state.CurrentPhoneModel = QStringLiteral("Phone");
        frame.setDigitalSID(4145);
        frame.setInitialChan(283);
        frame.setAnalogCntChan(333);
        setGlobals(defaultGlobals());
        // A test set just switched on; opening the link clears its event
        // status (*CLS), as every link's opening does.
        ombus.OpenTestSet();
        sim.clearTranscript();
    }

    // The test set as a set-up an hour ago left it, switched on since: its
    // event-status enable register set (a power-on would have cleared it).
    void stayedOnSinceASetUp()
    {
        sim.processLine(QStringLiteral("*ESE 128"));
        sim.clearTranscript();
    }
    // The test set switched off and on again, then the link opened again.
    void switchedOffAndOn()
    {
        sim.powerOn();
        ombus.CloseTestSet();
        ombus.OpenTestSet();
        sim.clearTranscript();
    }

    void setGlobals(const QMap<QString, QString> &values)
    {
        globals = values;
        state.ParmQuery = globalsRows(values);
        state.GlobalParamStep = 0;
        state.CurrentTestStep = 1;
    }
    void setGlobal(const QString &code, const QString &value)
    {
        globals[code] = value;
        setGlobals(globals);
    }
    void withPathLoss(double down, double up)
    {
        makePathLoss(state.PathLossDb, dir.filePath(QStringLiteral("pathloss.mdb")), down, up);
    }

    // The set-up of a plan whose first test is an ordinary one; no waits.
    void initialize(int firstTestId = 5, int units = 3, const QString &firstTest = QStringLiteral("Rho"))
    {
        const ScopedTimeScale fast(0.001);
        control.InitializeTestSet(firstTest, units, firstTestId);
    }
    // The exception a set-up ended with, as its message; empty when none.
    QString initializeAborts(int firstTestId = 5)
    {
        try {
            initialize(firstTestId);
        } catch (const TestAbortError &) {
            return dialogs.messages().value(dialogs.messages().size() - 1, QStringLiteral("(no message)"));
        }
        return QString();
    }

    // The results list's lines, a channel header marked "~" and a note "!"
    // again as they were added.
    QStringList resultLines() const
    {
        QStringList lines;
        for (int i = 0; i < state.RunResults.count(); ++i) {
            const ResultLine line = state.RunResults.line(i);
            const QString mark = line.smallIcon == ResultsList::DefaultChanIcon      ? QStringLiteral("~")
                                 : line.smallIcon == ResultsList::DefaultMessageIcon ? QStringLiteral("!")
                                                                                     : QString();
            lines << mark + line.title;
        }
        return lines;
    }
    QStringList transcript() const { return sim.received(); }
    bool received(const QString &line) const { return sim.received().contains(line); }

    QTemporaryDir dir;
    sim::SimTestSet sim;
    sim::SimModels models;
    SimDirectLink direct{sim};
    Lexdeck catalogue;
    RunState state;
    RunTabWidgets widgets{state, catalogue};
    SoftKeyScript keys{state, widgets};
    ScriptedDialogs dialogs;
    FakeRunWindow window;
    TestInterface frame{dialogs};
    VeskUtils utils{state, dialogs, window};
    OmbusControl ombus{state, utils, dialogs};
    TestSetState testSet;
    TestSetControl control{state, testSet, utils, ombus, dialogs};
    QMap<QString, QString> globals;
};

} // namespace vesk::test
