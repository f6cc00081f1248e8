/*
 * Qt Test cases that drive the program's main window over a copy of the sample station and check
 * how the Run tab's buttons, fields, result list, menus, popups and media panel are wired to the
 * run and to its databases. Each slot builds its own loaded Station, finds widgets by object name,
 * acts on them, then checks widgets, the run state from form.publics() and the rows of the results
 * databases. Clicking cmdStartTest returns only once the run has ended, so whatever the operator
 * must do during a run is set up beforehand on timers: startOperatorHand for the soft keys,
 * whenShown for modal windows. Modal windows run a nested event loop that blocks the code that
 * opened them, which is why these timers, firing inside that loop, are the only way to answer
 * them.
 */
#include "StationWindow.h"

#include "Orvel/testprogram/ui/HelpMenuBinder.h"
#include "Orvel/testprogram/ui/HelpWindow.h"
#include "Orvel/testprogram/ui/RunConnector.h"
#include "Orvel/testprogram/ui/frmAbout.h"
#include "Orvel/testprogram/ui/frmGenericFailTest.h"
#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"

#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/data/PhoneText.h"
#include "Orvel/testprogram/run/RunState.h"
#include "Orvel/testprogram/run/ShowMovie.h"
#include "Orvel/testprogram/run/widgets/VideoPlayer.h"
#include "Orvel/testprogram/run/widgets/frmInfo.h"
#include "common/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVideoWidget>
#include <functional>

using namespace vesk;

namespace {

// The program's window over a copy of the sample station, loaded.
struct Station : test::StationWindow {
    // The prepare step copies each named built folder into the station copy before the window
    // loads; an empty list, the default, copies nothing, which is how the Help and Media tests
    // choose a station with or without those folders.
    explicit Station(const QStringList &folders = {})
        : StationWindow({.prepare =
                             [folders](test::StationCopy &files, ScriptedDialogs &) {
                                 // A failed copy fails the test with the folder's name; later
                                 // folders are then not copied.
                                 for (const QString &folder : folders)
                                     QVERIFY2(files.copyBuiltFolder(folder), qPrintable(folder));
                             },
                         .load = true,
                         .strictFind = true})
    {
    }

    // The operator answers every soft-key prompt of a run with its first key.
    void pressSoftKeysWhenUp() { startOperatorHand(5); }
    // Menu entries are reached as actions by object name and triggered directly, so no menu has to
    // be opened.
    QAction *action(const char *name) const { return find<QAction>(QLatin1String(name)); }
    // Index 0 is not checked; every later tab must be visible. With fewer than two tabs the answer
    // is true.
    bool tabsUnlocked() const
    {
        auto *tabs = find<QTabWidget>("tabExecTabs");
        for (int i = 1; i < tabs->count(); ++i)
            if (!tabs->isTabVisible(i))
                return false;
        return true;
    }
    // Column 0 of each row of the results list, in row order; the tests use it to find a run's
    // lines as the operator sees them.
    QStringList resultTitles() const
    {
        QStringList titles;
        const QAbstractItemModel *lines = find<QTableView>("lvwResults")->model();
        for (int i = 0; i < lines->rowCount(); ++i)
            titles << lines->index(i, 0).data().toString();
        return titles;
    }
};

// Acts on the first modal window of type T once it is up (the window's own
// nested loop is running then), as an operator would.
template <typename T>
void whenShown(const std::function<void(T &)> &act)
{
    // The timer has no parent; it polls every 5 ms and deletes itself through deleteLater once it
    // has acted.
    auto *hand = new QTimer;
    // The timer is the connection's context object, so the connection goes away with it.
    QObject::connect(hand, &QTimer::timeout, hand, [hand, act] {
        // Polling activeModalWidget works because the timer keeps firing inside the modal window's
        // own nested loop while exec() blocks its caller.
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before act runs, so a nested loop inside act cannot fire the same hand a
            // second time; deleteLater waits for the event loop, so the lambda's captured hand
            // stays valid for the rest of this call.
            hand->stop();
            hand->deleteLater();
            act(*window);
        }
    });
    hand->start(5);
}

// Items in the available list start with the description followed by '~'; matching on
// "description~" keeps one description from matching a longer one that merely shares its start.
void chooseCode(frmGenericFailTest &form, const QString &description)
{
    auto *available = form.findChild<QListWidget *>(QStringLiteral("lstAvailFailureCodes"));
    const auto found = available->findItems(description + u'~', Qt::MatchStartsWith);
    // QVERIFY2 returns only from this helper; the test itself goes on.
    QVERIFY2(!found.isEmpty(), qPrintable(description));
    available->setCurrentItem(found.first());
    form.findChild<QAbstractButton *>(QStringLiteral("cmdFailureAdd"))->click();
}

} // namespace

// Each slot stands alone: it builds a fresh Station, so no window, database change or operator
// timer carries over into the next slot.
class tst_RunTabWiring : public QObject {
    Q_OBJECT
private slots:
    // Fields 1 to 10, the phone entry and the state combo are all filled; Clear must empty fields
    // 1 to 8 and leave 9 and 10 as they were.
    void clearKeepsStoreAndOperator()
    {
        Station s;
        for (int i = 1; i <= 10; ++i)
            s.find<QLineEdit>(QStringLiteral("txtCustInfo_%1").arg(i))
                ->setText(QStringLiteral("value %1").arg(i));
        s.find<QLineEdit>("mebCustInfo_1")->setText("5551234567");
        s.find<QComboBox>("cmbCustInfo_1")->setCurrentIndex(2);

        s.find<QPushButton>("cmdClearCustInfo")->click();

        for (int i = 1; i <= 8; ++i)
            QCOMPARE(s.find<QLineEdit>(QStringLiteral("txtCustInfo_%1").arg(i))->text(), QString());
        QCOMPARE(s.find<QLineEdit>("txtCustInfo_9")->text(), QStringLiteral("value 9"));
        QCOMPARE(s.find<QLineEdit>("txtCustInfo_10")->text(), QStringLiteral("value 10"));
        // EmptyText is checked to be non-empty so that the masked entries' comparison cannot pass
        // against plainly cleared text; masked entries show this pattern rather than "".
        const QString empty = PhoneText::EmptyText(s.form.testFrame().TestApp(), s.form.publics().Catalogue);
        QVERIFY(!empty.isEmpty());
        QCOMPARE(s.find<QLineEdit>("mebCustInfo_1")->displayText(), empty);
        QCOMPARE(s.find<QLineEdit>("mebCustInfo_2")->displayText(), empty);
        QCOMPARE(s.find<QComboBox>("cmbCustInfo_1")->currentIndex(), -1);
        QCOMPARE(s.find<QComboBox>("cmbCustInfo_2")->currentIndex(), -1);
    }

    // picConnections is shown first so that the test can see View hiding it; the second click
    // restores the customer frames and hides the list again.
    void viewTogglesCustomerFieldsAndResults()
    {
        Station s;
        auto *view = s.find<QPushButton>("cmdView");
        QCOMPARE(view->text(), s.text(10441));
        s.find("picConnections")->show();

        view->click();
        QCOMPARE(view->text(), s.text(10442));
        QVERIFY(s.find("fraUserInfo")->isHidden());
        QVERIFY(s.find("fraCustCntl")->isHidden());
        QVERIFY(!s.find("lvwResults")->isHidden());
        QVERIFY(s.find("picConnections")->isHidden());

        view->click();
        QCOMPARE(view->text(), s.text(10441));
        QVERIFY(!s.find("fraUserInfo")->isHidden());
        QVERIFY(!s.find("fraCustCntl")->isHidden());
        QVERIFY(s.find("lvwResults")->isHidden());
    }

    // Enter moves on as Tab does; leaving the state field applies its rule
    // once; a focused field's hint stands in the main status panel.
    void enterMovesOnAndTheStateEntryIsAddedOnce()
    {
        // show(true) gives the window focus, which key clicks and focus moves need; QTRY_VERIFY
        // waits because focus changes arrive through events.
        Station s;
        QVERIFY(s.show(true));
        auto *state = s.find<QComboBox>("cmbCustInfo_1");
        const int items = state->count();

        state->setFocus();
        QTRY_VERIFY(state->hasFocus());
        // Fifteen characters are typed and leaving keeps the first nine, "Baja Cali", which is
        // added as item 0, so the count grows by one.
        state->setEditText(QString());
        QTest::keyClicks(state, QStringLiteral("Baja California"));
        QTest::keyClick(state, Qt::Key_Return);
        QTRY_VERIFY(!state->hasFocus());
        QCOMPARE(state->currentText(), QStringLiteral("Baja Cali"));
        QCOMPARE(state->count(), items + 1);
        QCOMPARE(state->itemText(0), QStringLiteral("Baja Cali"));

        // Return again on the same text must not add the entry a second time; the count stays at
        // items + 1.
        state->setFocus();
        QTRY_VERIFY(state->hasFocus());
        QTest::keyClick(state, Qt::Key_Return);
        QTRY_VERIFY(!state->hasFocus());
        QCOMPARE(state->count(), items + 1);

        // A field without a hint leaves the last run's title in the panel.
        s.form.publics().StatusTitle.Title(QStringLiteral("end of the last run"));
        // First Name has no tooltip, so focusing it must leave the title set just before in panel
        // 2.
        auto *firstName = s.find<QLineEdit>("txtCustInfo_1");
        firstName->setFocus();
        QTRY_VERIFY(firstName->hasFocus());
        QVERIFY(firstName->toolTip().isEmpty());
        QTest::keyClick(firstName, Qt::Key_Return);
        QTRY_VERIFY(!firstName->hasFocus());
        QCOMPARE(s.panel(2), QStringLiteral("end of the last run"));

        // Comments, field 8, puts its hint into panel 2 while it has the focus and leaves the
        // panel empty once the focus moves on.
        auto *comments = s.find<QLineEdit>("txtCustInfo_8");
        comments->setFocus();
        QTRY_VERIFY(comments->hasFocus());
        QCOMPARE(s.panel(2), s.text(12130));
        QTest::keyClick(comments, Qt::Key_Return);
        QTRY_VERIFY(!comments->hasFocus());
        QVERIFY(s.panel(2).isEmpty());
    }

    // One row per way into the popup: the feature switch, the idle window and how the line's title
    // finds its information.
    void resultLinePopup_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("featureOn");
        QTest::addColumn<bool>("idle");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("information"); // "" for 13293
        // "TX Power@Ch 384" must find the row stored under "TX Power", the part before '@'; the
        // quote in "Operator's Check" must reach the lookup unharmed.
        QTest::newRow("keyed before @") << "TX Power@Ch 384" << true << true << true << "Check the antenna.";
        QTest::newRow("title with a quote")
            << "Operator's Check" << true << true << true << "Ask the operator.";
        QTest::newRow("nothing stored") << "RX Level" << true << true << true << "";
        // The sample station's demonstration titles its results by the test.
        QTest::newRow("a demonstration result, by its test")
            << "CDMA Maximum RF Output Power" << true << true << true
            << "The strongest signal the phone sends. Too low a value shortens its range.";
        // With the feature off, or with Start hidden as it is during a run, a click on a line must
        // leave the popup closed.
        QTest::newRow("feature off") << "TX Power@Ch 384" << false << true << false << "";
        QTest::newRow("during a run") << "TX Power@Ch 384" << true << false << false << "";
    }

    // Two rows are stored in Results Info first; the popup takes a hidden Start button as a run in
    // progress, so toggling Start's visibility stands for the idle check.
    void resultLinePopup()
    {
        QFETCH(QString, line);
        QFETCH(bool, featureOn);
        QFETCH(bool, idle);
        QFETCH(bool, shown);
        QFETCH(QString, information);
        Station s;
        RunState &state = s.form.publics();
        const QString insert =
            QStringLiteral("INSERT INTO \"Results Info\" (\"Test Title\", "
                           "\"Code Test Title\", \"Customer Information\") VALUES (?, ?, ?)");
        state.ResultsInfoDb.execute(insert, {QStringLiteral("TX Power"), QStringLiteral("TX Pwr"),
                                             QStringLiteral("Check the antenna.")});
        state.ResultsInfoDb.execute(insert, {QStringLiteral("Operator's Check"), QStringLiteral("Check"),
                                             QStringLiteral("Ask the operator.")});
        s.find<QCheckBox>("chkConfViewFeature_0")->setChecked(featureOn);
        s.find("cmdStartTest")->setVisible(idle);
        // The line is added as row 0, and clicked is emitted on its column 1 directly, so no view
        // geometry or mouse position is needed.
        state.RunResults.Add(line);
        auto *list = s.find<QTableView>("lvwResults");

        emit list->clicked(list->model()->index(0, 1));

        // The information window exists either way; when it must stay hidden the test ends after
        // checking that.
        frmInfo &info = s.form.run()->infoWindow();
        QCOMPARE(info.isVisible(), shown);
        if (!shown)
            return;
        // The popup's title is the whole line, "@" part included, while its information comes from
        // the row that was looked up.
        QCOMPARE(info.findChild<QLabel *>(QStringLiteral("lblTestTitle"))->text(), line);
        QCOMPARE(info.findChild<QTextEdit *>(QStringLiteral("txtCustomerInfo"))->toPlainText().trimmed(),
                 information.isEmpty() ? s.text(13293) : information);
        QCOMPARE(info.windowTitle(), s.text(13028));
    }

    // The information typed for a title is written to its row when the box
    // loses the focus, quote included, and the Run tab's popup shows it.
    void resultsInfoIsEditedOnTheConfigurationTab()
    {
        // The Configuration tab's title list must hold one row per Results Info row; clicking a
        // title loads its information into the edit box.
        Station s;
        QVERIFY(s.show(true));
        RunState &state = s.form.publics();
        const QString title = QStringLiteral("Voice Quality");
        const QString before =
            state.ResultsInfoDb
                .scalar(QStringLiteral("SELECT \"Customer Information\" FROM \"Results Info\" "
                                       "WHERE \"Test Title\" = ?"),
                        {title})
                .toString();

        s.find<QTabWidget>("tabExecTabs")->setCurrentWidget(s.find("pageConfiguration"));
        auto *titles = s.find<QListView>("dblstResults");
        const int rows =
            state.ResultsInfoDb.scalar(QStringLiteral("SELECT count(*) FROM \"Results Info\"")).toInt();
        QCOMPARE(titles->model()->rowCount(), rows);
        const QModelIndexList found =
            titles->model()->match(titles->model()->index(0, 0), Qt::DisplayRole, title, 1, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        emit titles->clicked(found.first());
        auto *info = s.find<QTextEdit>("lstResultsInfo");
        QCOMPARE(info->toPlainText(), before);

        // Text is appended at the end and the focus is then moved to the list; leaving the box is
        // what writes the row, so QTRY_VERIFY waits for the focus to leave.
        info->setFocus();
        QTRY_VERIFY(info->hasFocus());
        info->moveCursor(QTextCursor::End);
        QTest::keyClicks(info, QStringLiteral(" Ask for the operator's note."));
        titles->setFocus();
        QTRY_VERIFY(!info->hasFocus());

        // The stored value must be the old text plus the addition, apostrophe included, with no
        // message box raised along the way.
        const QString after = before + QStringLiteral(" Ask for the operator's note.");
        QCOMPARE(state.ResultsInfoDb
                     .scalar(QStringLiteral("SELECT \"Customer Information\" FROM \"Results Info\" "
                                            "WHERE \"Test Title\" = ?"),
                             {title})
                     .toString(),
                 after);
        QVERIFY(s.dialogs.messages().isEmpty());
    }

    void genericFailureStepShowsTheRecordForm_data()
    {
        QTest::addColumn<QString>("answer"); // done, cancel or close
        QTest::newRow("done with three codes") << "done";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("window closed") << "close";
    }

    // The Generic Failure plan is run; the soft-key hand and the modal-window hand are both set up
    // before the click because the click returns only when the run ends.
    void genericFailureStepShowsTheRecordForm()
    {
        QFETCH(QString, answer);
        Station s;
        auto *plans = s.find<QComboBox>("cmbRunTestPlans");
        plans->setCurrentIndex(plans->findText(QStringLiteral("Generic Failure"), Qt::MatchStartsWith));
        QVERIFY(plans->currentIndex() >= 0);
        s.pressSoftKeysWhenUp();
        bool formShown = false;
        whenShown<frmGenericFailTest>([&](frmGenericFailTest &form) {
            formShown = true;
            // Cancel and close both end the step without a record: panel 2 then shows catalogue
            // text 13045, nothing is counted as failed and no ESN line is listed.
            if (answer == QLatin1String("cancel")) {
                form.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
                return;
            }
            if (answer == QLatin1String("close")) {
                form.close();
                return;
            }
            // The "done" answer enters an ESN, marks the failure intermittent and adds three codes
            // before pressing Done.
            form.findChild<QLineEdit *>(QStringLiteral("txtPhoneESN"))->setText(QStringLiteral("1A2B3C4D"));
            form.findChild<QCheckBox *>(QStringLiteral("chkIntermittent"))->setChecked(true);
            for (const char *code : {"No Power", "Keypad Fault", "Poor Audio"})
                chooseCode(form, QLatin1String(code));
            form.findChild<QPushButton *>(QStringLiteral("cmdDone"))->click();
            // A refused record must fail the test, not leave the run waiting.
            if (form.isVisible())
                form.reject();
        });

        s.find<QPushButton>("cmdStartTest")->click();

        QVERIFY(formShown);
        RunState &state = s.form.publics();
        const QStringList titles = s.resultTitles();
        if (answer != QLatin1String("done")) {
            QCOMPARE(s.panel(2), s.text(13045));
            QCOMPARE(state.FailCount, 0);
            QVERIFY(!titles.contains(s.text(13517) + QStringLiteral("1A2B3C4D")));
            return;
        }
        QCOMPARE(state.FailCount, 1);
        // "1A2B3C4D HEX" has twelve characters and is padded with eight spaces to twenty.
        QCOMPARE(state.PhoneESN, QStringLiteral("1A2B3C4D HEX").leftJustified(20));
        const QStringList record{s.text(13516),
                                 s.text(13517) + QStringLiteral("1A2B3C4D"),
                                 s.text(13518) + s.text(20810),
                                 s.text(13514) + s.text(20810),
                                 QStringLiteral("No Power"),
                                 QStringLiteral("Keypad Fault"),
                                 QStringLiteral("Poor Audio")};
        // The record is found by its first line; the seven lines from there must match in order,
        // codes last.
        const qsizetype first = titles.indexOf(record.first());
        QVERIFY2(first >= 0, qPrintable(titles.join('\n')));
        QCOMPARE(titles.mid(first, record.size()), record);
        // The row four after the record's start holds "No Power", the first code; its column 1
        // must read "101".
        QCOMPARE(s.find<QTableView>("lvwResults")->model()->index(int(first) + 4, 1).data().toString(),
                 QStringLiteral("101"));
        const Database::Rows summary = state.ResultsDb.query(
            QStringLiteral("SELECT TotalFail FROM Summary WHERE RunID = ?"), {state.LastRecord});
        // The stored run counts exactly one failure, matching FailCount.
        QCOMPARE(summary.rows.first().at(0).toInt(), 1);
    }

    void aboutShowsTheProgramsVersion()
    {
        Station s;
        QString version;
        QString title;
        // The About box is modal, so its label and title are read from inside its nested loop and
        // the box is then closed with cmdOK.
        whenShown<frmAbout>([&](frmAbout &about) {
            version = about.findChild<QLabel *>(QStringLiteral("lblVersion"))->text();
            title = about.windowTitle();
            about.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });

        s.action("mnuHelpAbout")->trigger();

        // The version label is catalogue text, a space and the VESK_PROJECT_VERSION definition.
        QCOMPARE(version, s.text(20603) + u' ' + QStringLiteral(VESK_PROJECT_VERSION));
        QCOMPARE(title, s.text(20601));
    }

    void helpOpensItsContents_data()
    {
        QTest::addColumn<bool>("stationHasHelp");
        QTest::newRow("station with help") << true;
        QTest::newRow("station without help") << false;
    }

    // With a Help folder the help window opens with non-empty contents and no message; without it
    // no window is made and exactly one message is shown.
    void helpOpensItsContents()
    {
        QFETCH(bool, stationHasHelp);
        Station s(stationHasHelp ? QStringList{QStringLiteral("Help")} : QStringList{});

        s.action("mnuVeskHelp")->trigger();

        HelpWindow *help = s.form.run()->helpMenu().helpWindow();
        if (!stationHasHelp) {
            QVERIFY(!help);
            QCOMPARE(s.dialogs.messages(), QStringList{s.text(13029)});
            return;
        }
        QVERIFY(help && help->isVisible());
        QVERIFY(!help->browser()->toPlainText().trimmed().isEmpty());
        QVERIFY(s.dialogs.messages().isEmpty());
    }

    void mediaPanelLocksTheTabsAndReturnStopsTheFilm()
    {
        // The Media folder is copied so that the list holds at least four entries and an .avi
        // film.
        Station s({QStringLiteral("Media")});
        auto *media = s.find<QTreeWidget>("lstMedia");

        s.find<QPushButton>("cmdViewMedia")->click();

        QVERIFY(!s.find("fraMedia")->isHidden());
        QVERIFY(s.find("fraStart")->isHidden());
        QVERIFY(!s.tabsUnlocked());
        QVERIFY(media->topLevelItemCount() >= 4);
        QVERIFY(s.dialogs.messages().isEmpty());

        // The media back end waits for the first film; the film area then
        // holds the video widget.
        auto *video = dynamic_cast<VideoPlayer *>(s.form.publics().MediaMovie->MoviePlayer());
        // The movie player's widget is looked for inside mciVideo only after a film starts; before
        // that the area holds no QVideoWidget.
        QVERIFY(video);
        QVERIFY(!video->started());
        QVERIFY(!s.find("mciVideo")->findChild<QVideoWidget *>());

        const auto films = media->findItems(QStringLiteral(".avi"), Qt::MatchEndsWith);
        QVERIFY(!films.isEmpty());
        // The item's click is emitted directly; it must start the player with a source and raise
        // no message.
        emit media->itemClicked(films.first(), 0);
        QVERIFY2(s.dialogs.messages().isEmpty(), qPrintable(s.dialogs.messages().join('\n')));
        QVERIFY(video->started());
        QVERIFY(s.find("mciVideo")->findChild<QVideoWidget *>());
        QMediaPlayer *player = video->player();
        QVERIFY(!player->source().isEmpty());

        // Return must restore the start and customer areas, unlock the tabs, reset View's label
        // and clear the player's source.
        s.find<QPushButton>("cmdMediaReturn")->click();

        QVERIFY(s.find("fraMedia")->isHidden());
        QVERIFY(!s.find("fraStart")->isHidden());
        QVERIFY(!s.find("fraUserInfo")->isHidden());
        QVERIFY(s.tabsUnlocked());
        QCOMPARE(s.find<QPushButton>("cmdView")->text(), s.text(10441));
        QVERIFY(player->source().isEmpty());
    }

    void mediaPanelWaitsForTheRun_data()
    {
        QTest::addColumn<bool>("withMedia");
        QTest::addColumn<bool>("returnMidRun");
        // returnMidRun decides whether Return is emitted during the run or only after it has
        // ended.
        QTest::newRow("opened and returned mid-run") << true << true;
        QTest::newRow("opened across the run's end") << true << false;
        QTest::newRow("no media on the station") << false << true;
    }

    // While a run is on only Stop and the soft keys act: the media button goes
    // with the run's shrunken start frame, and the panel neither opens nor
    // closes even when asked directly, so the tabs stay locked, the prompt's
    // hint stays and nothing is reported. After the run the panel works again.
    void mediaPanelWaitsForTheRun()
    {
        QFETCH(bool, withMedia);
        QFETCH(bool, returnMidRun);
        Station s(withMedia ? QStringList{QStringLiteral("Media")} : QStringList{});
        auto *plans = s.find<QComboBox>("cmbRunTestPlans");
        plans->setCurrentIndex(plans->findText(QStringLiteral("CDMA Quick Check"), Qt::MatchStartsWith));
        auto *viewMedia = s.find<QPushButton>("cmdViewMedia");
        auto *mediaReturn = s.find<QPushButton>("cmdMediaReturn");
        auto *hint = s.find<QTextEdit>("txtMessage");

        bool tried = false;
        bool buttonGone = false;
        // Starts true so that a panel which never got checked cannot pass the "not opened" test.
        bool panelOpened = true;
        bool tabsLocked = false;
        int keysShown = 0;
        QString hintBefore;
        QString hintAfter;
        // Polls every 5 ms; it waits while the keys are hidden, records and tries the media
        // buttons once at the first prompt, and presses the first soft key on every prompt.
        s.startOperatorHand(5, [&] {
            if (s.find("fraSoftkeys")->isHidden())
                return;
            if (!tried) {
                tried = true;
                buttonGone = viewMedia->isHidden();
                hintBefore = hint->toPlainText();
                // Soft keys 1 to 6 are counted by visibility at the first prompt.
                for (int key = 1; key <= 6; ++key)
                    keysShown += s.find(QStringLiteral("cmdSoftkeys_%1").arg(key))->isHidden() ? 0 : 1;
                // click() and a direct emission of clicked are both tried, the emission reaching
                // the handler whether or not the button would act.
                viewMedia->click();
                emit viewMedia->clicked();
                panelOpened = !s.find("fraMedia")->isHidden();
                if (returnMidRun)
                    emit mediaReturn->clicked();
                tabsLocked = !s.tabsUnlocked();
                hintAfter = hint->toPlainText();
            }
            test::pressFirstSoftKey(s.frame);
        });

        s.find<QPushButton>("cmdStartTest")->click();
        // Stopped once the run is over, so no later prompt is answered; without returnMidRun,
        // Return is emitted only now, after the run's end.
        s.operatorHand.stop();
        if (!returnMidRun)
            emit mediaReturn->clicked();

        QVERIFY(tried);
        QVERIFY(buttonGone);
        QVERIFY(!panelOpened);
        QVERIFY(tabsLocked);
        QVERIFY(!hintBefore.isEmpty());
        QCOMPARE(hintAfter, hintBefore);
        // The demonstration's prompt shows Continue alone, no blank keys.
        QCOMPARE(keysShown, 1);
        QVERIFY2(s.dialogs.messages().isEmpty(), qPrintable(s.dialogs.messages().join('\n')));
        QVERIFY2(s.panel(2).startsWith(s.text(13042)), qPrintable(s.panel(2)));
        QVERIFY(s.tabsUnlocked());

        // Idle again: the button is back and the panel opens and closes as before.
        QVERIFY(!viewMedia->isHidden() && viewMedia->isEnabled());
        // Idle again, the media button must act as before: with media the panel opens and locks
        // the tabs until Return, without media a single message 13072 is shown.
        viewMedia->click();
        if (withMedia) {
            QVERIFY(!s.find("fraMedia")->isHidden());
            QVERIFY(!s.tabsUnlocked());
            mediaReturn->click();
        } else {
            QCOMPARE(s.dialogs.messages(), QStringList{s.text(13072)});
        }
        QVERIFY(s.find("fraMedia")->isHidden());
        QVERIFY(s.tabsUnlocked());
    }

    // Without a Media folder the button only reports one message; the start area stays shown and
    // the tabs stay unlocked.
    void aStationWithoutMediaSaysSoAndStaysInTheStartArea()
    {
        Station s;

        s.find<QPushButton>("cmdViewMedia")->click();

        QCOMPARE(s.dialogs.messages(), QStringList{s.text(13072)});
        QVERIFY(s.find("fraMedia")->isHidden());
        QVERIFY(!s.find("fraStart")->isHidden());
        QVERIFY(s.tabsUnlocked());
    }
};

// QTEST_MAIN supplies main and the application object; the moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_RunTabWiring)
#include "tst_RunTabWiring.moc"
