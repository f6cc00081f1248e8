#include "StationWindow.h"

#include "Orvel/testprogram/ui/RunConnector.h"
#include "Orvel/testprogram/ui/frmGenericFailTest.h"
#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"

#include "ExecGeneral/OmbusActiveX/ZR730XK.h"
#include "ExecGeneral/SerialActiveX/OmbusSerial.h"
#include "ExecGeneral/SerialOnlyActiveX/Plinket.h"
#include "Orvel/testprogram/data/DatabaseError.h"
#include "Orvel/testprogram/run/RunDriver.h"
#include "Orvel/testprogram/run/RunState.h"
#include "Orvel/testprogram/run/widgets/frmViewResults.h"
#include "common/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace vesk;

namespace {

// The program's window over a copy of the sample station, and an operator who
// presses the first soft key whenever the keys are up (the demonstration's
// Continue), or asks to stop at the first prompt when told to.
struct Station : test::StationWindow {
    bool stopAtFirstPrompt = false;

    Station()
    {
        startOperatorHand(2, [this] { pressSoftKey(); });
    }

    void pressSoftKey()
    {
        // The generic failure step asks for the phone's failure record.
        if (auto *record = qobject_cast<frmGenericFailTest *>(QApplication::activeModalWidget())) {
            record->findChild<QLineEdit *>("txtPhoneESN")->setText("0000ABCD");
            auto *codes = record->findChild<QListWidget *>("lstAvailFailureCodes");
            codes->setCurrentRow(0);
            record->AddFailureCode();
            record->findChild<QPushButton *>("cmdDone")->click();
            // A refused record must fail the test, not leave the run waiting.
            if (record->isVisible())
                record->reject();
            return;
        }
        if (find("fraSoftkeys")->isHidden())
            return;
        if (stopAtFirstPrompt) {
            form.publics().StopRequested = VbTrue;
            return;
        }
        test::pressFirstSoftKey(frame);
    }

    void choosePlan(const QString &plan)
    {
        auto *plans = find<QComboBox>("cmbRunTestPlans");
        const int index = plans->findText(plan, Qt::MatchStartsWith);
        QVERIFY2(index >= 0, qPrintable(plan));
        plans->setCurrentIndex(index);
    }

    int storedRuns() { return form.publics().ResultsDb.scalar("SELECT count(*) FROM Summary").toInt(); }
};

} // namespace

class tst_RunFromWindow : public QObject {
    Q_OBJECT
private slots:
    void startRunsThePlanToAStoredRun_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<bool>("completeTitle");
        QTest::newRow("quick check") << "CDMA Quick Check" << true;
        QTest::newRow("channel sweep") << "CDMA Channel Sweep" << true;
        // A plan of the generic failure test alone ends without the completion title.
        QTest::newRow("generic failure") << "Generic Failure" << false;
    }

    void startRunsThePlanToAStoredRun()
    {
        QFETCH(QString, plan);
        QFETCH(bool, completeTitle);
        Station s;
        QVERIFY(s.form.Form_Load());
        s.choosePlan(plan);
        const int runsBefore = s.storedRuns();

        s.find<QPushButton>("cmdStartTest")->click();

        RunState &state = s.form.publics();
        QVERIFY(!s.form.runActive());
        QCOMPARE(s.panel(2).startsWith(state.Catalogue(13042)), completeTitle);
        QVERIFY2(!s.panel(2).startsWith(state.Catalogue(13047)), qPrintable(s.dialogs.messages().join('\n')));
        QCOMPARE(s.storedRuns(), runsBefore + 1);

        // The stored run is the results list, line for line, with its counts.
        const qint32 run = state.LastRecord;
        const Database::Rows rows = state.ResultsDb.query(
            "SELECT Title, Measured, Pass FROM TestResults WHERE RunID = ? ORDER BY rowid", {run});
        const QAbstractItemModel *list = s.find<QTableView>("lvwResults")->model();
        QCOMPARE(rows.size(), list->rowCount());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.rows.at(i).at(0).toString(), list->index(i, 0).data().toString());
            QCOMPARE(rows.rows.at(i).at(1).toString(), list->index(i, 1).data().toString());
            QCOMPARE(rows.rows.at(i).at(2).toString(), list->index(i, 4).data().toString());
        }
        const Database::Rows summary =
            state.ResultsDb.query("SELECT TotalPass, TotalFail FROM Summary WHERE RunID = ?", {run});
        QCOMPARE(summary.rows.first().at(0).toInt(), state.PassCount);
        QCOMPARE(summary.rows.first().at(1).toInt(), state.FailCount);
        QVERIFY2(s.panel(3).endsWith(QStringLiteral("= %1").arg(state.PassCount)), qPrintable(s.panel(3)));

        // A picture of the window after the run, for a person to look at.
        s.frame.resize(1280, 800);
        QVERIFY(s.show());
        QDir().mkpath(QStringLiteral(VESK_SCREENSHOT_DIR));
        s.frame.grab().save(
            QStringLiteral(VESK_SCREENSHOT_DIR "/run_%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));

        // The window is back as it was: Start shown, the tabs unlocked, no progress bar.
        QVERIFY(!s.find("cmdStartTest")->isHidden());
        QVERIFY(s.find("cmdAbortTest")->isHidden());
        QVERIFY(s.frame.progressBar()->isHidden());
        auto *tabs = s.find<QTabWidget>("tabExecTabs");
        for (int i = 1; i < tabs->count(); ++i)
            QVERIFY(tabs->isTabVisible(i));
    }

    void theBannerShowsTheOutcomeUntilAKey()
    {
        Station s;
        QVERIFY(s.form.Form_Load());
        s.find<QCheckBox>("chkShowPassFailScr")->setChecked(true);
        s.choosePlan("CDMA Quick Check");
        QVERIFY(s.show());

        s.find<QPushButton>("cmdStartTest")->click();

        RunState &state = s.form.publics();
        auto *banner = s.frame.findChild<frmViewResults *>();
        QVERIFY(banner);
        QVERIFY(banner->isVisible());
        QVERIFY(fromVbBool(state.BannerShown));
        const QString outcome = banner->findChild<QLabel *>("lblResults")->text();
        QCOMPARE(outcome, state.Catalogue(state.FailCount < 1 ? 20106 : 20105));
        QTest::keyClick(banner, Qt::Key_Space);
        QTRY_VERIFY(!fromVbBool(state.BannerShown));
    }

    void aStopAtThePromptStoresNothing()
    {
        Station s;
        QVERIFY(s.form.Form_Load());
        s.choosePlan("CDMA Quick Check");
        const int runsBefore = s.storedRuns();
        s.stopAtFirstPrompt = true;

        s.find<QPushButton>("cmdStartTest")->click();

        QCOMPARE(s.panel(2), s.form.publics().Catalogue(13045));
        QCOMPARE(s.storedRuns(), runsBefore);
        QVERIFY(s.find("fraSoftkeys")->isHidden());
    }

    void exitIsRefusedWhileARunIsOn()
    {
        Station s;
        QVERIFY(s.form.Form_Load());
        s.choosePlan("CDMA Quick Check");
        bool closedDuringRun = true;
        // At the first prompt the operator closes the window, then goes on.
        s.operatorHand.stop();
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (s.find("fraSoftkeys")->isHidden())
                return;
            closer.stop();
            closedDuringRun = s.frame.close();
            s.operatorHand.start(2);
        });
        closer.start(2);

        s.find<QPushButton>("cmdStartTest")->click();

        QVERIFY(!closedDuringRun);
        QVERIFY(s.form.publics().AppDbOpen);
        QVERIFY(s.storedRuns() > 0);
    }

    void aFailedSaveLeavesTheWindowUsable()
    {
        Station s;
        QVERIFY(s.form.Form_Load());
        s.choosePlan("CDMA Quick Check");
        RunState &state = s.form.publics();
        const int runsBefore = s.storedRuns();
        state.ResultsDb.setStatementHook([](const QString &sql) {
            if (sql.contains(QStringLiteral("INSERT INTO TestResults")))
                throw DatabaseError(DatabaseError::Injected, QStringLiteral("disk full"));
        });

        s.find<QPushButton>("cmdStartTest")->click();

        state.ResultsDb.setStatementHook({});
        QCOMPARE(s.storedRuns(), runsBefore);
        QVERIFY(s.dialogs.messages().contains(state.Catalogue(13020) + QStringLiteral(" disk full")));
        QVERIFY(!s.form.runActive());
        QVERIFY(!s.find("cmdStartTest")->isHidden());
        auto *tabs = s.find<QTabWidget>("tabExecTabs");
        for (int i = 1; i < tabs->count(); ++i)
            QVERIFY(tabs->isTabVisible(i));
        // The next run is stored as usual.
        s.find<QPushButton>("cmdStartTest")->click();
        QCOMPARE(s.storedRuns(), runsBefore + 1);
    }

    // Every link control of the window reports its time-outs and errors to
    // the run, whichever link the configuration chose.
    void everyLinkControlReachesTheRun_data()
    {
        QTest::addColumn<int>("control");
        QTest::newRow("serial-to-bus converter") << 0;
        QTest::newRow("bus card") << 1;
        QTest::newRow("direct serial line") << 2;
    }

    void everyLinkControlReachesTheRun()
    {
        QFETCH(int, control);
        Station s;
        QVERIFY(s.form.Form_Load());
        LinkControl *links[] = {&s.form.ombusSerial(), &s.form.ombusDirect(), &s.form.plinket()};
        LinkControl &link = *links[control];
        RunState &state = s.form.publics();
        state.LinkControl = &link;
        link.setInstrumentAddress(14);
        state.LinkTimedOut = VbFalse;
        state.TerminatedByError = VbFalse;

        emit link.Timeout();
        QCOMPARE(state.LinkTimedOut, VbTrue);
        emit link.Error(QStringLiteral("Hardware missing"));
        QCOMPARE(state.TerminatedByError, VbTrue);
        QCOMPARE(s.dialogs.messages().value(0),
                 state.Catalogue(13067) + QStringLiteral(" Hardware missing. ") + state.Catalogue(13068));
    }
};

QTEST_MAIN(tst_RunFromWindow)
#include "tst_RunFromWindow.moc"
