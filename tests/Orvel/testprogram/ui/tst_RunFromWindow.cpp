#include "StationWindow.h"

#include "Orvel/testprogram/ui/RunConnector.h"
#include "Orvel/testprogram/ui/frmGenericFailTest.h"
#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"
#include "Orvel/testprogram/ui/reports/ReportData.h"
#include "Orvel/testprogram/ui/reports/ReportLayout.h"

#include "ExecGeneral/OmbusActiveX/ZR730XK.h"
#include "ExecGeneral/SerialActiveX/OmbusSerial.h"
#include "ExecGeneral/SerialOnlyActiveX/Plinket.h"
#include "Orvel/testprogram/data/ColumnLimits.h"
#include "Orvel/testprogram/data/DatabaseError.h"
#include "Orvel/testprogram/data/SummaryColumns.h"
#include "Orvel/testprogram/run/RunDriver.h"
#include "Orvel/testprogram/run/RunState.h"
#include "Orvel/testprogram/run/widgets/frmViewResults.h"
#include "common/ScriptedDialogs.h"
#include "tests/common/PeerTiming.h"
#include "tools/testset-sim/ServerThread.h"
#include "tools/testset-sim/SimModels.h"
#include "tools/testset-sim/SimTestSet.h"
#include "tools/testset-sim/TcpLineFrontEnd.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <utility>

using namespace vesk;

namespace {

// The program's window over a copy of the sample station, and an operator who
// presses the first soft key whenever the keys are up (the demonstration's
// Continue), or asks to stop at the first prompt when told to.
struct Station : test::StationWindow {
    bool stopAtFirstPrompt = false;
    // The first Repeat offered is pressed (then Continue as ever); like the
    // other presses it is repeated until the keys go down.
    bool repeatOnce = false;
    bool repeating = false;

    explicit Station(Options options = {}) : StationWindow(std::move(options))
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
        if (find("fraSoftkeys")->isHidden()) {
            if (std::exchange(repeating, false))
                repeatOnce = false;
            return;
        }
        if (stopAtFirstPrompt) {
            form.publics().StopRequested = VbTrue;
            return;
        }
        // Repeat is the first key where it is offered, Continue the second.
        auto *first = find<QPushButton>(QStringLiteral("cmdSoftkeys_1"));
        if (!first->isHidden() && first->text() == text(10451)) {
            repeating = repeatOnce;
            find<QPushButton>(repeating ? QStringLiteral("cmdSoftkeys_1") : QStringLiteral("cmdSoftkeys_2"))
                ->click();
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

// A CDMA test set behind a raw SCPI socket on 127.0.0.1 (a port the system
// chooses), in a thread of its own: each of the bus link's calls blocks the
// window's thread for its first 20 ms before it waits with the window's
// events running, so a test set served by those same events would hold
// every answer until the blocking part is over.
struct SocketTestSet {
    explicit SocketTestSet(const QString &serial) : server([serial] { return new Served(serial); })
    {
        QVERIFY2(server->started, qPrintable(server->error));
    }
    quint16 port() const { return server->frontEnd.port(); }
    sim::SimTestSet &testSet() const { return server->testSet; }
    int connections() const { return server->frontEnd.connectionsAccepted(); }

    struct Served {
        explicit Served(const QString &serial) : models(testSet, sim::SimModels::Model::Zr7361C, serial) {}
        sim::SimTestSet testSet;
        sim::SimModels models;
        sim::TcpLineFrontEnd frontEnd{testSet};
        QString error;
        bool started = frontEnd.start(0, &error);
    };
    sim::ServerThread<Served> server;
};

// A station that drives its test set over the bus link, whose GPIB resource
// (card 0, address 14) the machine settings map to `port`.
QByteArray busStationSettings(quint16 port)
{
    return QStringLiteral("[Exec]\nDemoMode=False\nContOmbus=True\nContSerial=False\nContPlinket=False\n"
                          "InstAddr=15\nOmbusPort=0\n[Visa]\nGPIB0_14=127.0.0.1:%1\n")
        .arg(port)
        .toLatin1();
}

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
        auto *list = s.find<QTableView>("lvwResults");
        const QAbstractItemModel *lines = list->model();
        QCOMPARE(rows.size(), lines->rowCount());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.rows.at(i).at(0).toString(), lines->index(i, 0).data().toString());
            QCOMPARE(rows.rows.at(i).at(1).toString(), lines->index(i, 1).data().toString());
            QCOMPARE(rows.rows.at(i).at(2).toString(), lines->index(i, 4).data().toString());
        }
        const Database::Rows summary =
            state.ResultsDb.query("SELECT TotalPass, TotalFail FROM Summary WHERE RunID = ?", {run});
        QCOMPARE(summary.rows.first().at(0).toInt(), state.PassCount);
        QCOMPARE(summary.rows.first().at(1).toInt(), state.FailCount);
        QVERIFY2(s.panel(3).endsWith(QStringLiteral("= %1").arg(state.PassCount)), qPrintable(s.panel(3)));

        // At the size a new station opens with, every column of the list is
        // in view, Pass or FAIL included, and each shows its whole text but
        // the titles, which take what is left.
        QVERIFY(s.show());
        QCoreApplication::processEvents();
        QHeaderView *header = list->horizontalHeader();
        QVERIFY2(header->sectionViewportPosition(4) + header->sectionSize(4) <= list->viewport()->width(),
                 "the Results column is in view");
        for (int row = 0; row < lines->rowCount(); ++row) {
            for (int column = 1; column < 5; ++column)
                QVERIFY(list->fontMetrics().horizontalAdvance(lines->index(row, column).data().toString()) <=
                        header->sectionSize(column));
        }
        // A picture of the window after the run, for a person to look at.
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

    // Each customer field of the Run tab against the Summary column that stores it.
    void customerFieldsTakeNoMoreThanTheirColumn_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("width");
        const std::pair<const char *, int> columns[] = {
            {"FirstName", 50}, {"LastName", 50},  {"Address1", 50},  {"Address2", 50}, {"City", 50},
            {"Zip", 50},       {"Extension", 50}, {"Comments", 255}, {"StoreID", 50},  {"OperatorName", 50}};
        for (int field = 1; field <= 10; ++field)
            QTest::addRow("txtCustInfo_%d %s", field, columns[field - 1].first)
                << field << QString::fromLatin1(columns[field - 1].first) << columns[field - 1].second;
        // 0: the state's own entry.
        QTest::newRow("cmbCustInfo_1 State") << 0 << "State" << 50;
        // A file whose columns are spelt in other letters limits them all the same.
        QTest::newRow("txtCustInfo_1 firstname") << 1 << "firstname" << 50;
        QTest::newRow("cmbCustInfo_1 state") << 0 << "state" << 50;
    }

    // Typed to its column's width the field takes every character; one more
    // is refused at the keyboard, where the operator sees it, and never
    // reaches the store that would refuse the finished run.
    void customerFieldsTakeNoMoreThanTheirColumn()
    {
        QFETCH(int, field);
        QFETCH(QString, column);
        QFETCH(int, width);
        Station s;
        const QString named =
            field ? SummaryColumns::name(*SummaryColumns::customerField(field)) : QStringLiteral("State");
        if (column != named) {
            Database results;
            results.open(s.files.path(QStringLiteral("Results/results.mdb")));
            results.execute(QStringLiteral("ALTER TABLE Summary RENAME COLUMN %1 TO %2").arg(named, column));
        }
        QVERIFY(s.form.Form_Load());
        // The width is the one the results file declares and enforces.
        QCOMPARE(
            ColumnLimits::textWidths(s.form.publics().ResultsDb, QStringLiteral("Summary")).value(column),
            width);
        QLineEdit *edit = field ? s.find<QLineEdit>(QStringLiteral("txtCustInfo_%1").arg(field))
                                : s.find<QComboBox>("cmbCustInfo_1")->lineEdit();
        edit->clear();

        QTest::keyClicks(edit, QString(width, u'x'));
        QCOMPARE(edit->text().size(), width);
        QTest::keyClicks(edit, QStringLiteral("y"));
        QCOMPARE(edit->text(), QString(width, u'x'));
    }

    // Every field filled to its limit (and a character past it offered): the
    // run is stored, each field whole in its column.
    void aRunWithEveryFieldAtItsLimitIsStoredWhole()
    {
        Station s;
        QVERIFY(s.form.Form_Load());
        s.choosePlan("CDMA Quick Check");
        const int runsBefore = s.storedRuns();
        QStringList typed;
        for (int field = 1; field <= 10; ++field) {
            auto *edit = s.find<QLineEdit>(QStringLiteral("txtCustInfo_%1").arg(field));
            // Told apart by their first characters, each one past its limit.
            edit->setText(
                QStringLiteral("%1:").arg(field).leftJustified(edit->maxLength() + 1, QChar(u'a' + field)));
            QVERIFY(edit->maxLength() <= 255);
            QCOMPARE(edit->text().size(), edit->maxLength());
            typed << edit->text();
        }

        s.find<QPushButton>("cmdStartTest")->click();

        RunState &state = s.form.publics();
        QVERIFY2(s.panel(2).startsWith(state.Catalogue(13042)), qPrintable(s.dialogs.messages().join('\n')));
        QCOMPARE(s.storedRuns(), runsBefore + 1);
        for (int field = 1; field <= 10; ++field) {
            const QString column = SummaryColumns::name(*SummaryColumns::customerField(field));
            const QVariant stored =
                state.ResultsDb.scalar(QStringLiteral("SELECT %1 FROM Summary WHERE RunID = ?")
                                           .arg(Database::quoteIdentifier(column)),
                                       {state.LastRecord});
            QCOMPARE(stored.toString(), typed.at(field - 1));
        }
    }

    // With stop-on-failure on, the operator repeats the first failed result:
    // its row stays in the list, followed by "Previous results will be
    // discarded.", both are stored as list lines, the counts leave it out and
    // the results report shows both.
    void aRepeatedResultStaysInTheStoredRun()
    {
        Station s;
        QVERIFY(s.form.Form_Load());
        s.choosePlan("CDMA Channel Sweep");
        s.find<QCheckBox>("chkConfStopOnFail")->setChecked(true);
        s.repeatOnce = true;

        s.find<QPushButton>("cmdStartTest")->click();

        QVERIFY2(!s.repeatOnce, "no result failed, so nothing was repeated");
        RunState &state = s.form.publics();
        const qint32 run = state.LastRecord;
        const Database::Rows rows = state.ResultsDb.query(
            "SELECT Title, Pass, TitleType FROM TestResults WHERE RunID = ? ORDER BY rowid", {run});
        int discarded = -1;
        int discardedLines = 0;
        int results = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const QString title = rows.rows.at(i).at(0).toString();
            if (title == s.text(13109)) {
                discarded = i;
                ++discardedLines;
            }
            if (!rows.rows.at(i).at(1).toString().isEmpty())
                ++results;
        }
        QCOMPARE(discardedLines, 1);
        QVERIFY(discarded > 0);
        QCOMPARE(rows.rows.at(discarded - 1).at(1).toString(), s.text(13100).trimmed());
        QCOMPARE(rows.rows.at(discarded).at(2).toInt(), 999);
        const Database::Rows summary =
            state.ResultsDb.query("SELECT TotalPass + TotalFail FROM Summary WHERE RunID = ?", {run});
        QCOMPARE(summary.rows.first().at(0).toInt(), results - 1);

        const ReportData report =
            ReportData::select(state.ResultsDb, ReportLayout::load(s.files.path("Results/results.json")),
                               FormulaTranslator::Condition{});
        QStringList titles;
        for (int i = 0; i < report.recordCount(); ++i)
            if (report.runIds.at(i) == run)
                titles << report.rows.at(i).at(report.headerColumns);
        const int shown = int(titles.indexOf(s.text(13109)));
        QVERIFY(shown > 0);
        QCOMPARE(titles.at(shown - 1), rows.rows.at(discarded - 1).at(0).toString());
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

    void exitIsRefusedWhileARunIsOn_data()
    {
        QTest::addColumn<bool>("fileExit");
        QTest::newRow("the window's close button") << false;
        QTest::newRow("File, Exit") << true;
    }
    // Refused during a real run, by either way out, with a word that says
    // how to stop the run first.
    void exitIsRefusedWhileARunIsOn()
    {
        QFETCH(bool, fileExit);
        Station s;
        QVERIFY(s.form.Form_Load());
        s.choosePlan("CDMA Quick Check");
        QVERIFY(s.show());
        // At the first prompt the operator closes the window, then goes on.
        s.operatorHand.stop();
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (s.find("fraSoftkeys")->isHidden())
                return;
            closer.stop();
            if (fileExit)
                s.frame.findChild<QAction *>(QStringLiteral("mnuFileExit"))->trigger();
            else
                QVERIFY(!s.frame.close());
            s.operatorHand.start(2);
        });
        closer.start(2);

        s.find<QPushButton>("cmdStartTest")->click();

        QVERIFY(s.frame.isVisible());
        QVERIFY(s.form.publics().AppDbOpen);
        QVERIFY(s.storedRuns() > 0);
        // Told once, with the button that stops the run.
        const auto asked = s.dialogs.asked();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().text.contains(u'\'' + Dialogs::captionText(s.text(10412)) + u'\''),
                 qPrintable(asked.first().text));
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

    // Outside demonstration mode, the bus link reaches the instrument that
    // the station's settings name in their "Visa" group, read at start-up and
    // again whenever the links take the Configuration tab's settings.
    void theBusLinkReachesTheInstrumentTheSettingsName()
    {
        SocketTestSet first(QStringLiteral("US40012345"));
        SocketTestSet second(QStringLiteral("US40077777"));
        Station s({busStationSettings(first.port())});
        QVERIFY(s.form.Form_Load());
        QCOMPARE(s.form.publics().LinkControl, &s.form.ombusDirect());
        s.choosePlan(QStringLiteral("CDMA Quick Check"));
        const auto runAndCheck = [&](const SocketTestSet &reached, const char *serial) {
            const int runsBefore = s.storedRuns();
            {
                const test::RealTimeouts realTimeouts;
                s.find<QPushButton>("cmdStartTest")->click();
            }
            RunState &state = s.form.publics();
            QVERIFY2(s.panel(2).startsWith(state.Catalogue(13042)),
                     qPrintable(s.dialogs.messages().join('|')));
            QCOMPARE(s.storedRuns(), runsBefore + 1);
            QCOMPARE(state.ResultsDb.scalar("SELECT TSSN FROM Summary WHERE RunID = ?", {state.LastRecord})
                         .toString(),
                     QString::fromLatin1(serial));
            QVERIFY(reached.testSet().countReceived(QStringLiteral("*IDN?")) >= 1);
            // Every result has its title: no "No records found" box stopped the run.
            QVERIFY2(s.dialogs.messages().filter(state.Catalogue(13111)).isEmpty(),
                     qPrintable(s.dialogs.messages().join('|')));
        };
        runAndCheck(first, "US40012345");
        QCOMPARE(second.connections(), 0);

        // The station's administrator moves the instrument; leaving the
        // Configuration tab hands the links their settings again.
        {
            QSettings machine(s.settings.machinePath(), QSettings::IniFormat);
            machine.setValue("Visa/GPIB0_14", QStringLiteral("127.0.0.1:%1").arg(second.port()));
        }
        auto *tabs = s.find<QTabWidget>("tabExecTabs");
        tabs->setCurrentIndex(5);
        tabs->setCurrentIndex(0);
        const int firstConnections = first.connections();
        runAndCheck(second, "US40077777");
        QCOMPARE(first.connections(), firstConnections);
    }

    // With "Debug Mode" ticked on the Configuration tab, the next run's link
    // shows its debug window with the traffic.
    void debugModeShowsTheLinksDebugWindow()
    {
        SocketTestSet testSet(QStringLiteral("US40012345"));
        Station s({busStationSettings(testSet.port())});
        QVERIFY(s.form.Form_Load());
        auto *tabs = s.find<QTabWidget>("tabExecTabs");
        tabs->setCurrentIndex(5);
        s.find<QCheckBox>("chkConfOmbusDebug")->setChecked(true);
        tabs->setCurrentIndex(0);
        QVERIFY(s.form.ombusDirect().EnableDebugInfo());
        QVERIFY(!debugWindow());

        s.choosePlan(QStringLiteral("CDMA Quick Check"));
        {
            const test::RealTimeouts realTimeouts;
            s.find<QPushButton>("cmdStartTest")->click();
        }
        QVERIFY2(s.panel(2).startsWith(s.text(13042)), qPrintable(s.dialogs.messages().join('|')));
        QWidget *window = debugWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        const QString log = window->findChild<QPlainTextEdit *>("DebugText")->toPlainText();
        for (const char *line : {"OmbusDirect : *CLS", "OmbusDirect : *IDN?", "OmbusDirect : *ESE 128"})
            QVERIFY2(log.contains(QLatin1String(line)), line);
        // A picture of the window for a person to look at.
        QDir().mkpath(QStringLiteral(VESK_SCREENSHOT_DIR));
        window->grab().save(QStringLiteral(VESK_SCREENSHOT_DIR "/link_debug_window.png"));
    }

private:
    // The bus link's debug window, once made.
    static QWidget *debugWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("DebugForm"))
                return w;
        return nullptr;
    }
};

QTEST_MAIN(tst_RunFromWindow)
#include "tst_RunFromWindow.moc"
