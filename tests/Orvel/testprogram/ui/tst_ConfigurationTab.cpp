/*
 * Drives the station's main window through its Configuration tab with Qt Test. Each slot builds a
 * fresh Station over a copied sample station, scripts the modal dialogs it expects, and acts
 * through widgets found by object name or through the form's handlers. It then checks the tabs,
 * frames, link controls, the machine settings file and the sqlite databases. Station sends every
 * modal dialog to modalScript, which takes one handler per dialog in order and cancels the rest.
 * It also gives the password checks a clock that the test moves by hand, so waits after wrong
 * passwords are tested without sleeping.
 */
#include "StationWindow.h"

#include "Orvel/testprogram/ui/ConfigurationTab.h"
#include "Orvel/testprogram/ui/frmChgPassword.h"
#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmPassword.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"

#include "ExecGeneral/OmbusActiveX/ZR730XK.h"
#include "ExecGeneral/SerialActiveX/OmbusSerial.h"
#include "ExecGeneral/SerialOnlyActiveX/Plinket.h"
#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/PasswordStore.h"
#include "common/AppError.h"
#include "common/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

using namespace vesk;
using vesk::test::holdsTrace;
using Answer = Dialogs::Answer;

namespace {

// One started station over a copy of the sample station, whose modal
// dialogs are filled in and closed by the test's script.
struct Station : test::StationWindow {
    // What the next modal dialogs do, in order; an unscripted dialog is cancelled.
    QList<std::function<void(QDialog &)>> modalScript;
    // Counts each dialog handed to the runner, whether scripted or cancelled, so a test can check
    // that an action opened none or exactly one.
    int modalShown = 0;
    // The time the password checks read, in milliseconds. It stays at zero until a test adds to
    // it, so a wait after a wrong password ends only when the test moves this clock past it.
    qint64 clockMs = 0;

    // `machineIni`: the machine settings file's content before the start.
    explicit Station(const QByteArray &machineIni = {})
        : StationWindow({.machineIni = machineIni, .strictFind = true})
    {
        // Replaces showing the dialog. Each call uses up the first scripted handler, so the script
        // must list handlers in the order the form opens its dialogs, and any dialog beyond the
        // script is rejected.
        form.setModalRunner([this](QDialog &dialog) {
            ++modalShown;
            if (modalScript.isEmpty())
                dialog.reject();
            else
                modalScript.takeFirst()(dialog);
        });
        form.setPasswordClock([this] { return clockMs; });
        // A station that fails to load stops the whole run through qFatal, since none of the
        // checks means anything without a started window.
        if (!load())
            qFatal("the station did not start");
    }
    QTabWidget &tabs() const { return form.tabs(); }
    // Reads the entry texts of lstConfigs in list order, for comparing against categoryTexts.
    QStringList categories() const
    {
        QStringList texts;
        auto *list = find<QListWidget>("lstConfigs");
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Looks up each id through text() and keeps the given order, so comparing with categories()
    // checks both which entries are listed and their order; an empty id list gives an empty list.
    QStringList categoryTexts(const QList<int> &ids) const
    {
        QStringList texts;
        for (int id : ids)
            texts << text(id);
        return texts;
    }
    // Reads the file from disk, so checks see only what the form actually wrote, not values held
    // in memory.
    QByteArray machineIni() const { return test::readFile(settings.machinePath()); }
    // The test application's design-time properties, as another application would set them.
    void designFrame(const std::function<void(TestInterface &)> &change)
    {
        // Switches the frame out of user mode while the change runs and back into it afterwards,
        // which is the mode in which design-time properties are set.
        TestInterface &frame = form.testFrame();
        frame.setUserMode(false);
        change(frame);
        frame.setUserMode(true);
    }
    void setPassword(const QString &password)
    {
        // Puts the hash straight into the form's public state, so a test starts with a stored
        // password without going through the change dialog; this helper writes nothing to the
        // settings file.
        form.publics().StoredPassword = PasswordStore::Hash(password);
    }
};

// Scripted answers for the two password dialogs.
std::function<void(QDialog &)> typePassword(const QString &typed)
{
    // The typed text is captured by value because the handler runs later, when the form opens the
    // dialog.
    return [typed](QDialog &dialog) {
        // The reference form of dynamic_cast throws std::bad_cast when the next dialog is some
        // other type, so a script that is out of step with the form fails loudly.
        auto &password = dynamic_cast<frmPassword &>(dialog);
        password.controls().txtPassword->setText(typed);
        // OK goes through its handler directly; the check below cancels whenever the dialog did
        // not accept, so the runner always gets a closed dialog back.
        password.cmdOK_Click();
        // A refused password leaves the dialog open: the operator gives up.
        if (password.isVisible() || password.result() == 0)
            password.cmdCancel_Click();
    };
}

// Fills the three boxes of the change dialog and presses OK. When oldShown is given, it records
// whether the old-password box was showing before anything was typed.
std::function<void(QDialog &)> changePassword(const QString &old, const QString &newPassword,
                                              const QString &again, bool *oldShown = nullptr)
{
    return [=](QDialog &dialog) {
        auto &change = dynamic_cast<frmChgPassword &>(dialog);
        if (oldShown)
            *oldShown = !change.controls().txtOldPassword->isHidden();
        change.controls().txtOldPassword->setText(old);
        change.controls().txtNewPassword->setText(newPassword);
        change.controls().txtNewPasswordAgain->setText(again);
        change.cmdOK_Click();
        // A refused change leaves the dialog open, so it is cancelled here and the runner never
        // returns with the dialog still pending.
        if (!change.Changed())
            change.cmdCancel_Click();
    };
}

// Runs the sqlite3 command-line tool on a database file. Its default output puts one row per line
// with columns joined by '|', and trimming drops the last newline, so two rows come back as
// "M1|A\nM2|B". A timeout after sixty seconds, or a non-zero exit, returns "sqlite3 failed: " plus
// the tool's error output. No expected value equals that text, so the failing comparison shows the
// error.
QString sqlite(const QString &file, const QString &sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {file, sql});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Index of the Configuration tab; tab 0 is where the form goes when it restricts the view.
constexpr int Tab5 = 5;

} // namespace

// Each slot builds its own Station, so no state passes between slots except the hash cost set once
// in initTestCase.
class tst_ConfigurationTab : public QObject {
    Q_OBJECT
private slots:
    // These tests set and check passwords in nearly every case.
    void initTestCase() { PasswordStore::setHashCost(PasswordStore::HashCost::Least); }

    // --- the restricted state from the feature boxes ---
    void restrictedStateFollowsTheBoxes_data()
    {
        // 0 is unchecked, 1 checked and 2 partially checked, as mapped when the boxes are set
        // below.
        QTest::addColumn<QList<int>>("boxes"); // the value of each of the 15 boxes
        QTest::addColumn<QList<bool>>("tabs"); // tabs 1 to 5 visible
        // fraSearchType, fraSpecs, fraParms, fraGlobals, TestInterface1 visible
        QTest::addColumn<QList<bool>>("frames");
        // Ids of the lstConfigs entries expected after restricting, in list order.
        QTest::addColumn<QList<int>>("categories");

        const QList<int> clear(15, 0);
        // With every box ticked, seven categories show and 11007 is not among them: no box governs
        // it, while granting full view lists it last.
        QTest::newRow("all ticked") << QList<int>(15, 1) << QList<bool>(5, true) << QList<bool>(5, true)
                                    << QList<int>{11001, 11002, 11003, 11004, 11005, 11006, 11008};
        QTest::newRow("all clear") << clear << QList<bool>(5, false) << QList<bool>(5, false) << QList<int>{};
        // Each box alone: the tab and frame it governs.
        const struct {
            int box;
            int tab;      // 0: none
            int frame;    // -1: none
            int category; // 0: none
        } alone[] = {{0, 0, -1, 0},      {1, 1, -1, 0},      {2, 1, 0, 0},       {3, 2, -1, 0},
                     {4, 3, 1, 0},       {5, 3, 2, 0},       {6, 4, 3, 0},       {7, 4, 4, 0},
                     {8, 5, -1, 11001},  {9, 5, -1, 11002},  {10, 5, -1, 11003}, {11, 5, -1, 11004},
                     {12, 5, -1, 11005}, {13, 5, -1, 11006}, {14, 5, -1, 11008}};
        // Builds one row per box with only that box ticked. For example, {4, 3, 1, 0} expects tab
        // 3 and fraSpecs (frame index 1) to show, with no category.
        for (const auto &row : alone) {
            QList<int> boxes = clear;
            boxes[row.box] = 1;
            QList<bool> tabs(5, false);
            if (row.tab)
                tabs[row.tab - 1] = true;
            QList<bool> frames(5, false);
            if (row.frame >= 0)
                frames[row.frame] = true;
            QTest::addRow("box %d alone", row.box)
                << boxes << tabs << frames << (row.category ? QList<int>{row.category} : QList<int>{});
        }
        // Box 0 stays clear and boxes 1 to 7 are partially checked. Tabs 1 to 4 and all five
        // frames show as if those boxes were ticked, while tab 5 stays hidden.
        QTest::newRow("grey in boxes 1 to 7 counts as ticked")
            << QList<int>{0, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0}
            << QList<bool>{true, true, true, true, false} << QList<bool>(5, true) << QList<int>{};
        QTest::newRow("grey in boxes 8 to 14 shows nothing")
            << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2} << QList<bool>(5, false)
            << QList<bool>(5, false) << QList<int>{};
        // Box 11 ticked among grey boxes 8 to 14 shows tab 5 with the single category 11004; the
        // grey boxes add nothing.
        QTest::newRow("one ticked among grey ones")
            << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 1, 2, 2, 2}
            << QList<bool>{false, false, false, false, true} << QList<bool>(5, false) << QList<int>{11004};
    }
    void restrictedStateFollowsTheBoxes()
    {
        QFETCH(QList<int>, boxes);
        QFETCH(QList<bool>, tabs);
        QFETCH(QList<bool>, frames);
        QFETCH(QList<int>, categories);
        Station s;
        // With a password already stored, hiding restricts at once without a dialog, which the
        // last check confirms through modalShown.
        s.setPassword(QStringLiteral("Sesame1"));
        // From the Configuration tab, which the restricted state may hide.
        s.tabs().setCurrentIndex(Tab5);
        // The log is compared only from this point on, so entries written while the station
        // started are ignored.
        const qsizetype logged = s.form.tabActionLog().size();
        for (int i = 0; i < 15; ++i)
            s.find<QCheckBox>(QStringLiteral("chkConfViewFeature_%1").arg(i))
                ->setCheckState(boxes[i] == 1   ? Qt::Checked
                                : boxes[i] == 2 ? Qt::PartiallyChecked
                                                : Qt::Unchecked);

        s.find<QAction>("mnuViewHideExt")->trigger();

        // Restricting lands on tab 0 in every row, and tab 0 stays visible whatever the boxes say.
        QCOMPARE(s.tabs().currentIndex(), 0);
        QVERIFY(s.tabs().isTabVisible(0));
        for (int k = 1; k <= 5; ++k)
            QVERIFY2(s.tabs().isTabVisible(k) == tabs[k - 1], qPrintable(QStringLiteral("tab %1").arg(k)));
        // The order matches the frame column of the table: fraSearchType is index 0 and the test
        // frame is index 4.
        const QWidget *shown[] = {s.find("fraSearchType"), s.find("fraSpecs"), s.find("fraParms"),
                                  s.find("fraGlobals"), &s.form.testFrame()};
        // Each frame must be hidden exactly when its expected flag is false.
        for (int f = 0; f < 5; ++f)
            QVERIFY2(shown[f]->isHidden() != frames[f], qPrintable(shown[f]->objectName()));
        QCOMPARE(s.categories(), s.categoryTexts(categories));
        // Exactly one departure from the Configuration tab, one arrival on the run tab.
        QCOMPARE(s.form.tabActionLog().mid(logged), QStringList({"leave 5", "enter 0"}));
        // After restricting, the two view actions swap: the action that grants full view becomes
        // available and the hiding action turns off.
        QVERIFY(s.find<QAction>("mnuViewExtFeatures")->isEnabled());
        QVERIFY(!s.find<QAction>("mnuViewHideExt")->isEnabled());
        // Hiding over a stored password opens no dialog at all.
        QCOMPARE(s.modalShown, 0);
    }

    void grantedViewAllOpensTheResultsInformation()
    {
        Station s;
        s.setPassword(QStringLiteral("Sesame1"));
        for (int i = 0; i < 15; ++i)
            s.find<QCheckBox>(QStringLiteral("chkConfViewFeature_%1").arg(i))->setCheckState(Qt::Unchecked);
        s.form.mnuViewHideExt_Click();
        // With every box clear the restricted list is empty, so the list checked later shows only
        // what granting adds.
        QCOMPARE(s.categories(), QStringList());

        // The blanks around the password are accepted, while the grant tests below refuse blanks
        // alone and a change of case.
        s.modalScript << typePassword(QStringLiteral("  Sesame1 "));
        const qsizetype logged = s.form.tabActionLog().size();
        s.find<QAction>("mnuViewExtFeatures")->trigger();

        for (int k = 0; k <= 5; ++k)
            QVERIFY(s.tabs().isTabVisible(k));
        // Full view lists all eight categories: the seven governed by boxes first, and 11007 last.
        QCOMPARE(s.categories(), s.categoryTexts({11001, 11002, 11003, 11004, 11005, 11006, 11008, 11007}));
        QCOMPARE(s.tabs().currentIndex(), Tab5);
        // Granting opens the Configuration tab at row 4, which shows the results information frame
        // while the printer frame stays hidden.
        QCOMPARE(s.find<QListWidget>("lstConfigs")->currentRow(), 4);
        QVERIFY(!s.find("fraConfResultsInfo")->isHidden());
        QVERIFY(s.find("fraConfPrinter")->isHidden());
        QCOMPARE(s.form.tabActionLog().mid(logged), QStringList({"leave 0", "enter 5"}));
        QVERIFY(!s.find<QAction>("mnuViewExtFeatures")->isEnabled());
        QVERIFY(s.find<QAction>("mnuViewHideExt")->isEnabled());
    }

    void categoriesAreMatchedByTheirId()
    {
        Station s;
        auto *list = s.find<QListWidget>("lstConfigs");
        // 11007's text differs from its frame's caption; the entry still shows its frame.
        list->setCurrentRow(7);
        QVERIFY(!s.find("fraConfTabsSel")->isHidden());
        // An entry that is no category shows no frame.
        list->addItem(QStringLiteral("Printer/Data Collection"));
        // The added entry carries no category id, so selecting it hides every category frame,
        // whatever its text says.
        list->setCurrentRow(list->count() - 1);
        for (const char *frame :
             {"fraConfTabsSel", "fraConfPrinter", "fraConfPhoneModels", "fraConfInstCont", "fraConfRunCond",
              "fraConfResultsInfo", "fraConfDatabaseCont", "fraConfFailureCodes"})
            QVERIFY2(s.find(QString::fromLatin1(frame))->isHidden(), frame);
    }

    // --- passwords ---
    void passwordDialogsShowTheirTexts()
    {
        Station s;
        // The attempts object gets a clock fixed at zero. The dialogs are built directly rather
        // than through the modal runner, so only their texts and controls are checked.
        PasswordAttempts attempts([] { return qint64(0); });
        const CatalogueText catalogue = s.form.publics().Catalogue;
        // Default secrets hold no stored hash.
        frmPassword password(PasswordSecrets{}, attempts, s.dialogs, catalogue);
        QCOMPARE(password.windowTitle(), s.text(20201));
        QCOMPARE(password.controls().cmdOK->text(), s.text(20202));
        QCOMPARE(password.controls().cmdCancel->text(), s.text(20203));
        QCOMPARE(password.controls().lblLabels_1->text(), s.text(20204));
        QCOMPARE(password.controls().txtPassword->echoMode(), QLineEdit::Password);
        QVERIFY(password.controls().cmdOK->isDefault());

        // With a stored hash the change dialog shows the old-password box, while the next test
        // finds it hidden when no password is stored.
        PasswordSecrets withPassword;
        withPassword.storedHash = PasswordStore::Hash(QStringLiteral("x"));
        frmChgPassword change(withPassword, attempts, s.dialogs, catalogue);
        QCOMPARE(change.windowTitle(), s.text(20501));
        const std::pair<QWidget *, int> captions[] = {{change.controls().lblLabels_0, 20502},
                                                      {change.controls().lblLabels_1, 20503},
                                                      {change.controls().lblLabels_2, 20504},
                                                      {change.controls().cmdOK, 20505},
                                                      {change.controls().cmdCancel, 20506}};
        for (const auto &[control, id] : captions)
            QCOMPARE(control->property("text").toString(), s.text(id));
        for (QLineEdit *box : {change.controls().txtOldPassword, change.controls().txtNewPassword,
                               change.controls().txtNewPasswordAgain})
            QCOMPARE(box->echoMode(), QLineEdit::Password);
        QVERIFY(!change.controls().txtOldPassword->isHidden());
    }

    void aNewPasswordLeavesNoTraceInTheSettings()
    {
        Station s;
        // oldShown starts true, so the check below proves that the handler set it to false.
        bool oldShown = true;
        // The repeat has a leading blank yet the change is accepted, so blanks around the repeat
        // do not make it differ.
        s.modalScript << changePassword(QString(), QStringLiteral("Open Sesame7"),
                                        QStringLiteral(" Open Sesame7"), &oldShown);
        s.find<QPushButton>("cmdConfChgPswd")->click();
        QVERIFY(!oldShown);
        // Saved at once, as a hash only.
        const QByteArray ini = s.machineIni();
        // The hash key is written, the plain key is absent, and holdsTrace finds no trace of the
        // typed text in the file.
        QVERIFY(ini.contains("PassWordHash="));
        QVERIFY(!ini.contains("PassWord="));
        QVERIFY(!holdsTrace(ini, QStringLiteral("Open Sesame7")));
        QVERIFY(PasswordStore::Matches(s.form.publics().StoredPassword, QStringLiteral("Open Sesame7")));

        // Changing it needs the old one; the old box shows now.
        s.modalScript << changePassword(QStringLiteral("Open Sesame7"), QStringLiteral("Second8"),
                                        QStringLiteral("Second8"), &oldShown);
        // The handler is called directly instead of clicking; with a password now stored, the old
        // box shows.
        s.form.cmdConfChgPswd_Click();
        QVERIFY(oldShown);
        QVERIFY(PasswordStore::Matches(s.form.publics().StoredPassword, QStringLiteral("Second8")));
        QVERIFY(!holdsTrace(s.machineIni(), QStringLiteral("Second8")));
    }

    void aLegacyPasswordIsMigratedAtStart()
    {
        // A plain PassWord key in the machine settings is read at start and replaced on disk by
        // its hash, leaving no trace of the text.
        Station s("[Exec]\nPassWord=Legacy42\n");
        const QByteArray ini = s.machineIni();
        QVERIFY(!holdsTrace(ini, QStringLiteral("Legacy42")));
        QVERIFY(!ini.contains("PassWord="));
        QVERIFY(PasswordStore::Matches(s.form.publics().StoredPassword, QStringLiteral("Legacy42")));
        // A stored password starts the window restricted.
        QVERIFY(s.find<QAction>("mnuViewExtFeatures")->isEnabled());
        QVERIFY(!s.find<QAction>("mnuViewHideExt")->isEnabled());
    }

    void refusedChanges_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("again");
        // The message id expected in the box; 0 skips the text check.
        QTest::addColumn<int>("message");
        QTest::newRow("wrong old password") << "Wrong"
                                            << "Next1"
                                            << "Next1" << 13091;
        // The old password is compared with its case, so the lowercase form is refused with the
        // same message as a wrong one.
        QTest::newRow("old password in another case") << "sesame1"
                                                      << "Next1"
                                                      << "Next1" << 13091;
        QTest::newRow("repeat differs") << "Sesame1"
                                        << "Next1"
                                        << "Next2" << 13114;
        // Blanks alone count as an empty new password; this row checks only the title and icon.
        QTest::newRow("empty new password") << "Sesame1"
                                            << "  "
                                            << "" << 0;
    }
    void refusedChanges()
    {
        QFETCH(QString, old);
        QFETCH(QString, newPassword);
        QFETCH(QString, again);
        QFETCH(int, message);
        Station s;
        s.setPassword(QStringLiteral("Sesame1"));
        const QString before = s.form.publics().StoredPassword;
        s.modalScript << changePassword(old, newPassword, again);
        s.form.cmdConfChgPswd_Click();
        // Every refused change keeps the stored hash as it was and shows exactly one exclamation
        // message titled with text 13092.
        QCOMPARE(s.form.publics().StoredPassword, before);
        QCOMPARE(s.dialogs.asked().size(), 1);
        QCOMPARE(s.dialogs.asked()[0].title, s.text(13092));
        QCOMPARE(s.dialogs.asked()[0].icon, Dialogs::Icon::Exclamation);
        if (message)
            QCOMPARE(s.dialogs.asked()[0].text, s.text(message));
    }

    void aWrongPasswordMakesTheNextWait()
    {
        Station s;
        s.setPassword(QStringLiteral("Sesame1"));
        s.form.mnuViewHideExt_Click();
        // Each wrong guess doubles the wait, from 1000 ms up to a cap of 30000. After 16000 the
        // next wait would be 32000 but stays at 30000, and so does the one after it.
        const QList<qint64> waits{1000, 2000, 4000, 8000, 16000, 30000, 30000};
        // Each round makes one wrong guess, then tries the right password before the wait ends,
        // then moves the clock exactly to the end of the wait so the next guess is checked.
        for (qint64 wait : waits) {
            s.dialogs.clear();
            s.modalScript << typePassword(QStringLiteral("Guess"));
            s.form.mnuViewExtFeatures_Click();
            QCOMPARE(s.dialogs.messages(), QStringList{s.text(13091)});
            QCOMPARE(s.dialogs.asked()[0].title, s.text(13092));
            QCOMPARE(s.form.passwordAttempts().lastWaitMs(), wait);
            // Meanwhile not even the right password is checked.
            s.dialogs.clear();
            s.modalScript << typePassword(QStringLiteral("Sesame1"));
            // Inside the wait the right password shows no message and does not grant, so the view
            // stays restricted.
            s.form.mnuViewExtFeatures_Click();
            QVERIFY(s.dialogs.messages().isEmpty());
            QVERIFY(s.find<QAction>("mnuViewExtFeatures")->isEnabled());
            s.clockMs += wait;
        }
        // Once the last wait has passed, the right password grants and the recorded wait resets to
        // zero.
        s.modalScript << typePassword(QStringLiteral("Sesame1"));
        s.form.mnuViewExtFeatures_Click();
        QVERIFY(s.find<QAction>("mnuViewHideExt")->isEnabled());
        QCOMPARE(s.form.passwordAttempts().lastWaitMs(), 0);
    }

    void changingThePasswordDuringTheWaitSaysHowLong()
    {
        Station s;
        s.setPassword(QStringLiteral("Sesame1"));
        QStringList told;
        bool changed = false;
        // The whole sequence runs inside one dialog, with clock steps between presses of OK.
        s.modalScript << [&](QDialog &dialog) {
            auto &change = dynamic_cast<frmChgPassword &>(dialog);
            change.controls().txtNewPassword->setText(QStringLiteral("Next1"));
            change.controls().txtNewPasswordAgain->setText(QStringLiteral("Next1"));
            // Two wrong old passwords: a wait of one second, then of two.
            change.controls().txtOldPassword->setText(QStringLiteral("Wrong"));
            // At clock 0 the wrong old password starts a wait of 1000 ms. At 1000 the second wrong
            // one is checked and starts a wait of 2000, which ends at 3000.
            change.cmdOK_Click();
            s.clockMs += 1000;
            change.cmdOK_Click();
            // The right one half a second later: told the wait, not checked.
            change.controls().txtOldPassword->setText(QStringLiteral("Sesame1"));
            s.clockMs += 500;
            s.dialogs.clear();
            // At 1500 the right old password is not checked: the message names a wait of 2 seconds
            // and is titled with text 13092.
            change.cmdOK_Click();
            told = s.dialogs.messages();
            QCOMPARE(s.dialogs.asked().last().title, s.text(13092));
            QVERIFY(!change.Changed());
            // Once the wait is over it is taken.
            s.clockMs += 1500;
            change.cmdOK_Click();
            changed = change.Changed();
            if (!changed)
                change.cmdCancel_Click();
        };
        s.form.cmdConfChgPswd_Click();
        QCOMPARE(told, QStringList{"After a wrong password, the next one can be checked in 2 seconds."});
        QVERIFY(changed);
        QVERIFY(PasswordStore::Matches(s.form.publics().StoredPassword, QStringLiteral("Next1")));
    }

    // Without a master password or access code, only the exact stored password grants; empty,
    // blank-only and upper-case entries are refused.
    void onlyTheStoredPasswordGrantsWithoutAdministratorSecrets_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("granted");
        QTest::newRow("the stored password") << "Sesame1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("other case") << "SESAME1" << false;
    }
    void onlyTheStoredPasswordGrantsWithoutAdministratorSecrets()
    {
        QFETCH(QString, typed);
        QFETCH(bool, granted);
        // DemoMode starts false, so the last check shows that no typed text switches it on.
        Station s("[Exec]\nDemoMode=False\n");
        s.setPassword(QStringLiteral("Sesame1"));
        s.form.mnuViewHideExt_Click();
        s.modalScript << typePassword(typed);
        s.form.mnuViewExtFeatures_Click();
        QCOMPARE(s.find<QAction>("mnuViewHideExt")->isEnabled(), granted);
        QVERIFY(!fromVbBool(s.form.publics().DemoMode));
    }

    // The master password grants even with blanks around it. The access code does not grant but
    // turns on DemoMode, and only in its exact case.
    void administratorSecrets_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("demoMode");
        QTest::newRow("master password") << " Master9 " << true << false;
        QTest::newRow("access code") << "Demo7" << false << true;
        QTest::newRow("access code in another case") << "demo7" << false << false;
    }
    void administratorSecrets()
    {
        QFETCH(QString, typed);
        QFETCH(bool, granted);
        QFETCH(bool, demoMode);
        Station s("[Exec]\nDemoMode=False\n");
        {
            // The braces end the store's lifetime before the password is set and tried.
            SettingsStore store(s.settings.files());
            PasswordStore::SetMasterPassword(store, QStringLiteral("Master9"));
            PasswordStore::SetAccessCode(store, QStringLiteral("Demo7"));
        }
        s.setPassword(QStringLiteral("Sesame1"));
        s.form.mnuViewHideExt_Click();
        s.modalScript << typePassword(typed);
        s.form.mnuViewExtFeatures_Click();
        QCOMPARE(s.find<QAction>("mnuViewHideExt")->isEnabled(), granted);
        QCOMPARE(fromVbBool(s.form.publics().DemoMode), demoMode);
        // A grant returns to the Configuration tab; otherwise the window stays on tab 0, where
        // hiding left it.
        QCOMPARE(s.tabs().currentIndex(), granted ? Tab5 : 0);
    }

    // --- the link panel ---
    void linkControlsTakeThePanelWhenTheTabIsLeft_data()
    {
        QTest::addColumn<QString>("instType");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QString>("settings");
        // Handshaking values read back from the two serial links; the 4517 row expects them to
        // differ.
        QTest::addColumn<int>("serialHandshaking");
        QTest::addColumn<int>("plinketHandshaking");
        // RTS gives handshaking 2 on both serial links, and no flow control gives 0.
        QTest::newRow("converter test set, RTS, debug") << "ZR7361"
                                                        << "RTS" << true << "4800,n,8,1" << 2 << 2;
        QTest::newRow("no flow control") << "ZR7361"
                                         << "None" << false << "4800,n,8,1" << 0 << 0;
        // For ZR4517 the links keep 9600,n,8,1 even though 4800 is chosen. The converter link gets
        // 1 for Xon/Xoff, while the direct line gets 2.
        QTest::newRow("4517: fixed line, RTS on the direct line")
            << "ZR4517"
            << "Xon/Xoff" << false << "9600,n,8,1" << 1 << 2;
    }
    void linkControlsTakeThePanelWhenTheTabIsLeft()
    {
        QFETCH(QString, instType);
        QFETCH(QString, flow);
        QFETCH(bool, debug);
        Station s;
        s.designFrame([&](TestInterface &frame) { frame.setInstType(instType); });
        s.tabs().setCurrentIndex(Tab5);
        auto &serial = s.form.ombusSerial();
        auto &plinket = s.form.plinket();
        auto &direct = s.form.ombusDirect();
        // Snapshots taken before the panel is edited, compared below to show that no edit reaches
        // a link while the tab is shown.
        const QVariantMap serialBefore = serial.WriteProperties();
        const QVariantMap directBefore = direct.WriteProperties();

        s.find<QComboBox>("cmbConfSerBaud")->setCurrentText(QStringLiteral("4800"));
        s.find<QComboBox>("cmbConfSerFlow")->setCurrentText(flow);
        s.find<QComboBox>("cmbConfInstAddr")->setCurrentIndex(0); // "-1"
        auto *ports = s.find<QComboBox>("cmbConfSerPort");
        // Position 1 of the port list is expected to become port number 2 on both serial links,
        // with that entry's item data as the device.
        ports->setCurrentIndex(1);
        s.find<QComboBox>("cmbConfOmbusPort")->setCurrentText(QStringLiteral("3"));
        s.find<QCheckBox>("chkConfOmbusDebug")->setChecked(debug);
        // Nothing reaches the links while the tab is shown.
        QCOMPARE(serial.WriteProperties(), serialBefore);
        QCOMPARE(direct.WriteProperties(), directBefore);

        // Leaving the tab is the step that hands the panel to the links.
        s.tabs().setCurrentIndex(0);

        QTEST(serial.Settings(), "settings");
        QTEST(plinket.Settings(), "settings");
        QTEST(int(serial.Handshaking()), "serialHandshaking");
        QTEST(int(plinket.Handshaking()), "plinketHandshaking");
        // The -1 address reaches the converter link and the bus card link alike.
        QCOMPARE(serial.InstrumentAddress(), qint16(-1));
        QCOMPARE(direct.InstrumentAddress(), qint16(-1));
        // The converter sits on the serial port, as does the direct line.
        QCOMPARE(serial.portNumber(), qint16(2));
        QCOMPARE(plinket.SerialPort(), qint16(2));
        QCOMPARE(serial.portDevice(), ports->itemData(1).toString());
        QCOMPARE(plinket.portDevice(), ports->itemData(1).toString());
        // The bus card link takes its port number from cmbConfOmbusPort.
        QCOMPARE(direct.portNumber(), qint16(3));
        for (const LinkControl *link :
             {static_cast<LinkControl *>(&serial), static_cast<LinkControl *>(&plinket),
              static_cast<LinkControl *>(&direct)})
            QCOMPARE(link->EnableDebugInfo(), debug);
        QVERIFY(s.dialogs.messages().isEmpty());
    }

    void startupGivesTheLinksTheSavedPanel_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("handshaking");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("serialPort");
        QTest::addColumn<QString>("active");
        // With no saved settings the links start at 19200,n,8,1, handshaking 2, address 14 and
        // direct-line port 1, with the converter link active.
        QTest::newRow("defaults") << QByteArray() << "19200,n,8,1" << 2 << 14 << 1 << "OmbusSerial";
        // Saved values are list positions: InstAddr=0 picks "-1", SerBaud=0 gives 2400, SerFlow=0
        // gives no handshaking, and SerPort=2 gives port 3, one above the position as in the
        // tab-leaving test.
        QTest::newRow("stored address -1, direct line")
            << QByteArray("[Exec]\nInstAddr=0\nSerPort=2\nSerBaud=0\nSerFlow=0\nContSerial=False\n"
                          "ContPlinket=True\n")
            << "2400,n,8,1" << 0 << -1 << 3 << "Plinket";
    }
    void startupGivesTheLinksTheSavedPanel()
    {
        QFETCH(QByteArray, ini);
        Station s(ini);
        // Both serial links start with the same saved settings.
        QTEST(s.form.ombusSerial().Settings(), "settings");
        QTEST(s.form.plinket().Settings(), "settings");
        QTEST(int(s.form.ombusSerial().Handshaking()), "handshaking");
        QTEST(int(s.form.ombusSerial().InstrumentAddress()), "address");
        QTEST(int(s.form.ombusDirect().InstrumentAddress()), "address");
        QTEST(int(s.form.plinket().SerialPort()), "serialPort");
        QTEST(s.form.publics().LinkControl->objectName(), "active");
    }

    // A saved serial port whose device is gone is told at start-up; the
    // saved position stays chosen, and the settings keep the device that
    // position now stands for.
    void savedSerialPortWhoseDeviceIsGoneIsTold()
    {
        // The saved device path names no existing port.
        Station s("[Exec]\nSerPort=1\nSerPortDevice=/dev/ttyVESKGONE\n");
        auto *ports = s.find<QComboBox>("cmbConfSerPort");
        QCOMPARE(ports->currentIndex(), 1);
        // Exactly one start-up message names the missing device and the port text now chosen.
        const QStringList told = s.dialogs.messages().filter(QStringLiteral("/dev/ttyVESKGONE"));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("port %1 is chosen").arg(ports->itemText(1))),
                 qPrintable(told.first()));
        // The converter link takes the device that the chosen position now stands for, and saving
        // writes that device while keeping the position.
        QCOMPARE(s.form.ombusSerial().portDevice(), ports->itemData(1).toString());
        s.form.SaveSettings();
        // Read back from the file through QSettings, not from the form's memory.
        QSettings written(s.settings.machinePath(), QSettings::IniFormat);
        QCOMPARE(written.value("Exec/SerPort").toString(), QStringLiteral("1"));
        QCOMPARE(written.value("Exec/SerPortDevice").toString(), ports->itemData(1).toString());
    }

    void linkChoiceFollowsTheOptions_data()
    {
        QTest::addColumn<bool>("ombusInst");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("addressShown");
        QTest::addColumn<int>("portCaption");
        // Rows with the bus card use caption 10641 for the port label; the other rows use 10642.
        QTest::newRow("bus card") << true << "optContOmbus"
                                  << "OmbusDirect" << true << 10641;
        QTest::newRow("converter") << true << "optContSerial"
                                   << "OmbusSerial" << true << 10642;
        QTest::newRow("direct line") << true << "optContPlinket"
                                     << "Plinket" << false << 10642;
        // Without a bus instrument, asking for the bus card still leaves the direct line active
        // and chosen, with both bus options disabled.
        QTest::newRow("bus card without a bus instrument") << false << "optContOmbus"
                                                           << "Plinket" << false << 10642;
    }
    void linkChoiceFollowsTheOptions()
    {
        QFETCH(bool, ombusInst);
        QFETCH(QString, option);
        QFETCH(QString, active);
        QFETCH(bool, addressShown);
        QFETCH(int, portCaption);
        Station s;
        s.designFrame([&](TestInterface &frame) { frame.setOmbusInst(ombusInst); });
        // The option is chosen before the tab is entered, and the checks follow entering the tab.
        s.find<QRadioButton>(option)->setChecked(true);
        s.tabs().setCurrentIndex(Tab5);
        QVERIFY(s.form.publics().LinkControl);
        QCOMPARE(s.form.publics().LinkControl->objectName(), active);
        QCOMPARE(s.find("cmbConfInstAddr")->isHidden(), !addressShown);
        QCOMPARE(s.find<QLabel>("lblConfOmbusPort")->text(), s.text(portCaption));
        // Without a bus instrument only the direct line can be chosen.
        QCOMPARE(s.find<QRadioButton>("optContPlinket")->isChecked(),
                 !ombusInst || option == "optContPlinket");
        QCOMPARE(s.find("optContOmbus")->isEnabled(), ombusInst);
        QCOMPARE(s.find("optContSerial")->isEnabled(), ombusInst);
    }

    void runConditionsExcludeEachOther()
    {
        Station s;
        auto *single = s.find<QCheckBox>("chkConfSingleStep");
        auto *pause = s.find<QCheckBox>("chkConfStopOnFail");
        pause->setChecked(true);
        QVERIFY(fromVbBool(s.form.publics().StopOnFail));
        // Ticking single step clears stop-on-fail, both in the box and in the public state.
        single->setChecked(true);
        QVERIFY(!pause->isChecked());
        QVERIFY(fromVbBool(s.form.publics().SingleStep));
        QVERIFY(!fromVbBool(s.form.publics().StopOnFail));
        // Clearing single step does not tick stop-on-fail again.
        single->setChecked(false);
        QVERIFY(!fromVbBool(s.form.publics().SingleStep));
        QVERIFY(!pause->isChecked());
        single->setChecked(true);
        // The exclusion works both ways: ticking stop-on-fail clears single step.
        pause->setChecked(true);
        QVERIFY(!single->isChecked());
        QVERIFY(!fromVbBool(s.form.publics().SingleStep));
        QVERIFY(fromVbBool(s.form.publics().StopOnFail));

        auto *results = s.find<QCheckBox>("chkConfPrintResults");
        auto *summary = s.find<QCheckBox>("chkConfPrintSummary");
        results->setChecked(true);
        // Ticking the summary clears the results box, and clearing the summary does not tick it
        // again.
        summary->setChecked(true);
        QVERIFY(!results->isChecked());
        summary->setChecked(false);
        QVERIFY(!results->isChecked());
    }

    void entryFieldsRefuseKeys()
    {
        Station s;
        s.tabs().setCurrentIndex(Tab5);
        auto *max = s.find<QLineEdit>("txtConfSaveMax");
        max->clear();
        // Only digits get in, so "1-2. 3a" leaves "123", while editing keys such as Backspace
        // still work.
        QTest::keyClicks(max, QStringLiteral("1-2. 3a"));
        QCOMPARE(max->text(), QStringLiteral("123"));
        QTest::keyClick(max, Qt::Key_Backspace);
        QCOMPARE(max->text(), QStringLiteral("12"));
        auto *baud = s.find<QComboBox>("cmbConfSerBaud");
        const int before = baud->currentIndex();
        // Typed keys do not move the baud list's selection.
        QTest::keyClicks(baud, QStringLiteral("2"));
        QCOMPARE(baud->currentIndex(), before);
    }

    // --- tab switching ---
    void eachTabRunsItsActionsOnceInOrder()
    {
        Station s;
        const qsizetype logged = s.form.tabActionLog().size();
        // Visiting tabs 1 to 5 and returning to 0 gives twelve entries: each change leaves the old
        // tab before entering the new one, once each.
        for (int k : {1, 2, 3, 4, 5, 0})
            s.tabs().setCurrentIndex(k);
        QCOMPARE(s.form.tabActionLog().mid(logged),
                 QStringList({"leave 0", "enter 1", "leave 1", "enter 2", "leave 2", "enter 3", "leave 3",
                              "enter 4", "leave 4", "enter 5", "leave 5", "enter 0"}));
        QVERIFY(s.dialogs.messages().isEmpty());
        // Back on tab 0, fraUserInfo is enabled and fraNormalSearch is disabled.
        QVERIFY(s.find("fraUserInfo")->isEnabled());
        QVERIFY(s.find("fraNormalSearch")->isEnabled() == false);
    }

    void pageActionsRunInTheirPlace()
    {
        Station s;
        QStringList log;
        auto *categories = s.find<QListWidget>("lstConfigs");
        // Extra actions for tabs 2 and 5 are registered beside the form's own ones and run only
        // when their own tab is entered or left.
        s.form.addTabActions(
            2, [&] { log << QStringLiteral("enter page 2"); },
            [&] { log << QStringLiteral("leave page 2"); });
        // Entering tab 5 records the selected category row, and leaving records the converter
        // link's settings at that moment; the log shows row -1 and 2400,n,8,1.
        s.form.addTabActions(
            Tab5, [&] { log << QStringLiteral("enter page 5, row %1").arg(categories->currentRow()); },
            [&] { log << QStringLiteral("leave page 5, ") + s.form.ombusSerial().Settings(); });
        s.tabs().setCurrentIndex(2);
        s.tabs().setCurrentIndex(Tab5);
        s.find<QComboBox>("cmbConfSerBaud")->setCurrentText(QStringLiteral("2400"));
        s.tabs().setCurrentIndex(0);
        // The pages open their stores before the first category shows, and
        // close them after the links took the panel.
        QCOMPARE(log, QStringList({"enter page 2", "leave page 2", "enter page 5, row -1",
                                   "leave page 5, 2400,n,8,1"}));
    }

    void aFailingPageActionLeavesTheWindowUsable()
    {
        Station s;
        // The enter action throws and the leave action is empty.
        s.form.addTabActions(
            Tab5, [] { throw AppError(3044, QStringLiteral("'/gone/pathloss.mdb' is not a valid path.")); },
            {});
        s.tabs().setCurrentIndex(Tab5);
        // The tab change stands even though entering threw.
        QCOMPARE(s.tabs().currentIndex(), Tab5);
        QCOMPARE(s.dialogs.messages().size(), 1);
        // The message joins text 13070 and the error's own text with a single space.
        QCOMPARE(s.dialogs.messages().first(),
                 s.text(13070) + QStringLiteral(" '/gone/pathloss.mdb' is not a valid path."));
        // Leaving still hands the panel to the links.
        s.find<QComboBox>("cmbConfSerBaud")->setCurrentText(QStringLiteral("2400"));
        s.tabs().setCurrentIndex(0);
        QCOMPARE(s.form.ombusSerial().Settings(), QStringLiteral("2400,n,8,1"));
        // Leaving shows no further message.
        QCOMPARE(s.dialogs.messages().size(), 1);
    }

    void runTabKeepsTheStatusBarOnArrival()
    {
        Station s;
        s.tabs().setCurrentIndex(3);
        // On tab 3, fraUserInfo is disabled.
        QVERIFY(!s.find("fraUserInfo")->isEnabled());
        s.frame.statusPanel(2)->setText(QStringLiteral("Ready"));
        s.tabs().setCurrentIndex(0);
        // Arriving on tab 0 keeps the status text and enables fraUserInfo, with grdSpecs and
        // lstDefTestSteps hidden.
        QCOMPARE(s.frame.statusPanel(2)->text(), QStringLiteral("Ready"));
        QVERIFY(s.find("fraUserInfo")->isEnabled());
        QVERIFY(s.find("grdSpecs")->isHidden());
        QVERIFY(s.find("lstDefTestSteps")->isHidden());
        s.tabs().setCurrentIndex(1);
        // Arriving on tab 1 empties the same panel.
        QCOMPARE(s.frame.statusPanel(2)->text(), QString());
    }

    void reportTabFollowsTheReportType_data()
    {
        QTest::addColumn<int>("reportType"); // 0: neither option
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<bool>("enabledAfter");
        // The summary disables lstResultsTable, results enable it, and with neither option the
        // table keeps its earlier state.
        QTest::newRow("summary") << 1 << true << false;
        QTest::newRow("results") << 2 << false << true;
        QTest::newRow("neither, enabled") << 0 << true << true;
        QTest::newRow("neither, disabled") << 0 << false << false;
    }
    void reportTabFollowsTheReportType()
    {
        QFETCH(int, reportType);
        QFETCH(bool, enabledBefore);
        Station s;
        auto *summary = s.find<QRadioButton>("optReportType_1");
        auto *results = s.find<QRadioButton>("optReportType_2");
        for (QRadioButton *option : {summary, results}) {
            // Auto-exclusive radio buttons cannot be unchecked one at a time, so exclusivity is
            // turned off first to allow the row where neither option is set.
            option->setAutoExclusive(false);
            option->setChecked(false);
        }
        if (reportType)
            (reportType == 1 ? summary : results)->setChecked(true);
        s.find("lstResultsTable")->setEnabled(enabledBefore);
        s.tabs().setCurrentIndex(1);
        QTEST(s.find("lstResultsTable")->isEnabled(), "enabledAfter");
        QVERIFY(s.find("fraNormalSearch")->isEnabled());
    }

    void leavingTheConfigurationTabTidiesThePhoneModels_data()
    {
        // Rows given as SQL VALUES tuples of model and path.
        QTest::addColumn<QString>("rows");
        // Rows expected to remain, in sqlite3 list output sorted by model and then path.
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("messages");
        QTest::newRow("no rows at all") << ""
                                        << "" << 0;
        // Three identical M1 rows shrink to one, and one message reports the tidying.
        QTest::newRow("three identical rows") << "('M1','A'),('M1','A'),('M1','A'),('M2','B')"
                                              << "M1|A\nM2|B" << 1;
        // 'm1 ' differs from 'M1' only in case and a trailing blank and counts as the same model,
        // so only the M1 row with path A remains.
        QTest::newRow("same model on another path") << "('M1','A'),('m1 ','B')"
                                                    << "M1|A" << 1;
    }
    void leavingTheConfigurationTabTidiesThePhoneModels()
    {
        QFETCH(QString, rows);
        QFETCH(QString, left);
        QFETCH(int, messages);
        Station s;
        Database &db = s.form.publics().PathLossDb;
        // Emptying the table first makes the stored rows exactly the row's values.
        db.execute(QStringLiteral("DELETE FROM [Phone Models]"));
        if (!rows.isEmpty())
            db.execute(QStringLiteral("INSERT INTO [Phone Models] VALUES ") + rows);
        // Entering and then leaving the tab runs the tidying.
        s.tabs().setCurrentIndex(Tab5);
        s.tabs().setCurrentIndex(0);
        QCOMPARE(s.dialogs.messages().size(), messages);
        // Read with sqlite3 from the file on disk, so the check sees what reached the file.
        QCOMPARE(sqlite(s.files.path(QStringLiteral("TestData/pathloss.mdb")),
                        QStringLiteral("SELECT [Phone Model], Paths FROM [Phone Models] ORDER BY 1, 2")),
                 left);
    }

    // --- results database commands ---
    void clearingTheResultsDatabaseKeepsACopy()
    {
        Station s;
        const QString results = s.files.path(QStringLiteral("Results/results.mdb"));
        // The LastRecord value before clearing.
        const QString last = sqlite(results, QStringLiteral("SELECT LastRecord FROM Configuration"));
        // The confirmation is answered Yes, and exactly one question may be asked.
        s.dialogs.answerMessage(Answer::Yes);
        s.find<QPushButton>("cmdClearResultDB")->click();
        QCOMPARE(s.dialogs.asked().size(), 1);
        // Summary is emptied and numbering continues: with a LastRecord of 41, the new FirstRecord
        // is 42.
        QCOMPARE(sqlite(results, QStringLiteral("SELECT count(*) FROM Summary")), QStringLiteral("0"));
        QCOMPARE(sqlite(results, QStringLiteral("SELECT FirstRecord FROM Configuration")),
                 QString::number(last.toInt() + 1));
        // The copy is kept as results.bku beside the database, and the busy state has ended.
        QVERIFY(QFile::exists(s.files.path(QStringLiteral("Results/results.bku"))));
        QVERIFY(!s.dialogs.busy());
    }

    void copyingTheResultsDatabase_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("button") << "cmdCopyResultsDB";
        QTest::newRow("file menu") << "mnuSaveResultsDB";
    }
    void copyingTheResultsDatabase()
    {
        QFETCH(QString, command);
        Station s;
        const QString target = s.files.path(QStringLiteral("saved.mdb"));
        // The file dialog is answered with this path.
        s.dialogs.answerFile(target);
        // findChild finds no button with the menu command's name and returns null, so the action
        // is triggered instead.
        if (auto *button = s.frame.findChild<QPushButton *>(command))
            button->click();
        else
            s.find<QAction>(command)->trigger();
        // The copy carries the same MaxRecords as the results database, and the results database
        // stays open afterwards.
        QCOMPARE(sqlite(target, QStringLiteral("SELECT MaxRecords FROM Configuration")),
                 sqlite(s.files.path(QStringLiteral("Results/results.mdb")),
                        QStringLiteral("SELECT MaxRecords FROM Configuration")));
        QVERIFY(s.form.publics().ResultsDbOpen);
    }

    void repairingTheNamedFile()
    {
        Station s;
        const QString file = s.files.path(QStringLiteral("Results/ResultsInfo.mdb"));
        // The dump taken before repairing lets the check show that the repair changed no content.
        const QString before = sqlite(file, QStringLiteral(".dump"));
        s.find<QLineEdit>("txtSourceDB")->setText(file);
        s.find<QPushButton>("cmdRepairDB")->click();
        QCOMPARE(s.dialogs.messages(), QStringList());
        QCOMPARE(sqlite(file, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        QCOMPARE(sqlite(file, QStringLiteral(".dump")), before);
    }

    void aRefusedMaximumIsCorrected_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        // Zero and text that is no number become 1, anything above 2140000000 becomes 2140000000,
        // and values in range stay. The box and MaxRecords in results.mdb must agree.
        QTest::newRow("zero") << "0"
                              << "1"
                              << "1";
        QTest::newRow("no number") << "abc"
                                   << "1"
                                   << "1";
        QTest::newRow("too many") << "2140000001"
                                  << "2140000000"
                                  << "2140000000";
        QTest::newRow("allowed") << "250"
                                 << "250"
                                 << "250";
    }
    void aRefusedMaximumIsCorrected()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        Station s;
        auto *box = s.find<QLineEdit>("txtConfSaveMax");
        box->setText(typed);
        // A FocusOut event sent straight to the box runs the check as leaving it would, without
        // the window needing real focus.
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &left);
        QCOMPARE(box->text(), shown);
        QCOMPARE(sqlite(s.files.path(QStringLiteral("Results/results.mdb")),
                        QStringLiteral("SELECT MaxRecords FROM Configuration")),
                 stored);
    }

    void hidingWithoutAPasswordAsksForOne()
    {
        Station s;
        // Cancelled: nothing changes.
        s.form.mnuViewHideExt_Click();
        // With no password stored, hiding opens the change dialog. When that dialog is cancelled,
        // the view stays full and no password is stored.
        QCOMPARE(s.modalShown, 1);
        QVERIFY(s.find<QAction>("mnuViewHideExt")->isEnabled());
        QVERIFY(s.form.publics().StoredPassword.isEmpty());
        // Set: restricted, and the password is on disk at once.
        s.modalScript << changePassword(QString(), QStringLiteral("First1"), QStringLiteral("First1"));
        s.form.mnuViewHideExt_Click();
        QVERIFY(s.find<QAction>("mnuViewExtFeatures")->isEnabled());
        const QByteArray ini = s.machineIni();
        // The hash on disk carries the argon2id format marker and no trace of the password.
        QVERIFY(ini.contains("PassWordHash=") && ini.contains("$argon2id$"));
        QVERIFY(!holdsTrace(ini, QStringLiteral("First1")));
    }
};

// QTEST_MAIN supplies main for this test class, and the moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(tst_ConfigurationTab)
#include "tst_ConfigurationTab.moc"
