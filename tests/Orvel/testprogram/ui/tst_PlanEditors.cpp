#include "StationWindow.h"

#include "Orvel/testprogram/data/BuildTestPlan.h"
#include "Orvel/testprogram/data/PlanLimitsModel.h"
#include "Orvel/testprogram/data/PlanParmsModel.h"
#include "Orvel/testprogram/ui/DefineTestPlansTab.h"
#include "Orvel/testprogram/ui/GlobalParametersTab.h"
#include "Orvel/testprogram/ui/TestLimitsParmsTab.h"
#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"

#include "common/AppError.h"
#include "common/ScriptedDialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace vesk;

namespace {

const QString editPlan = QStringLiteral("Edit Plan");

// Two plans of ours in the copy: "Edit Plan" with steps 1-5 (tests 3, 5, 3,
// 5, 3; step 2 has three limits) and "A&B" with its globals only.
void addEditedPlans(test::StationCopy &files, ScriptedDialogs &dialogs)
{
    BuildTestPlan store(dialogs, [](int) { return QString(); });
    store.Initialize(files.path("TestData/Orvel.mdb"));
    store.AddTestPlan(editPlan);
    store.AddTestPlan("A&B");
    store.setCurrentTestPlanName(editPlan);
    for (qint16 test : {3, 5, 3, 5, 3})
        store.AddTest(test);
    store.database().execute("INSERT INTO \"Edit Plan\" VALUES (2, 5, 1, 3, '0', 1, 2), "
                             "(2, 5, 1, 4, '0', 0, 5)");
}

// The sample station with our two plans; start() loads and shows the form with
// "Edit Plan" as the current plan.
struct Station : test::StationWindow {
    Station() : StationWindow({.prepare = addEditedPlans}) {}

    bool start()
    {
        if (!load())
            return false;
        form.publics().CurrentTestPlan = editPlan;
        form.defineTab().FillTestPlanCombos();
        // The editors end their edits on focus changes, which only an active window has.
        return show(true);
    }
    void enter(QWidget &tab) { form.tabs().setCurrentWidget(&tab); }
    // The Global Parameters tab entered: its grid.
    QTableView *globalsGrid()
    {
        enter(form.globalsTab());
        return find<QTableView>("grdGlobals");
    }
    PlanParmsModel &globals() { return form.globalsTab().globalsModel(); }
    // The Test Specs/Parms tab entered on step 2 (three limits): its limits grid.
    QTableView *step2SpecsGrid()
    {
        enter(form.limitsTab());
        find<QListWidget>("lstSpecTestSteps")->setCurrentRow(1);
        return find<QTableView>("grdSpecs");
    }
    PlanLimitsModel &specs() { return form.limitsTab().limitsModel(); }
    Database &db() { return form.publics().AppDb; }
    QVariant stored(const QString &column, const QString &where)
    {
        return db().scalar("SELECT " + Database::quoteIdentifier(column) + " FROM \"Edit Plan\" WHERE " +
                           where);
    }
    // "step:test" of each step, in order.
    QStringList steps()
    {
        QStringList result;
        for (const QVariantList &row :
             db().query(
                     "SELECT DISTINCT \"Test Step\", \"Test ID\" FROM \"Edit Plan\" WHERE \"Test Step\" > 0 "
                     "ORDER BY 1")
                 .rows)
            result << row.at(0).toString() + u':' + row.at(1).toString();
        return result;
    }
};

int rowNamed(const QAbstractItemModel &model, const QString &name)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data().toString() == name)
            return row;
    }
    qFatal("no row %s", qPrintable(name));
}

QStringList itemsOf(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// Opens the editor of a cell with `text` in it, as typed over the old value.
QWidget *editCell(QTableView &grid, const QModelIndex &index, const QString &text = QString())
{
    grid.setCurrentIndex(index);
    grid.edit(index);
    QWidget *editor = grid.indexWidget(index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    return editor;
}

const QString globalsWhere = "\"Test Step\" = 0 AND \"Parm ID\" = ";

// The sample plan whose step 1 has a channel list (Parm ID 30), stored as
// "384,777,1013L", with the settings 1 to 799 and 991 to 1023.
const QString quickCheck = QStringLiteral("CDMA Quick Check");
const QString quickCheckList = QStringLiteral("384,777,1013L");

QString storedChannelList(Database &db)
{
    return db
        .scalar(
            "SELECT \"Parm Value\" FROM \"CDMA Quick Check\" WHERE \"Test Step\" = 1 AND \"Parm ID\" = 30")
        .toString();
}

// Fifteen channels in range, 59 characters: a stored value holds 50, so
// the list is cut back to its first twelve channels.
QString fifteenChannels()
{
    QStringList channels;
    for (int channel = 101; channel <= 115; ++channel)
        channels << QString::number(channel);
    return channels.join(u',');
}
QString firstTwelveChannels() { return fifteenChannels().left(47); }

} // namespace

class tst_PlanEditors : public QObject {
    Q_OBJECT

private slots:
    void fourPlanListsInNameOrder();
    void noPlansDisablesWhatNeedsOne();
    void planManagerButtons();
    void stepListStopsAtTheFirstGap();
    void insertAndAppendSteps();
    void limitsTabShowsStepOne();
    void parameterGridKeys();
    void specsGridKeys_data();
    void specsGridKeys();
    void refusedValueNeverStored();
    void numberWithoutSettingsMayBeEmptyNotTooLong();
    void aRefusedChannelRereadsTheParameters();
    void listValueShowsTextStoresCode();
    void ampersandInGlobalsCaption();
    void escapeCancelsALimitEdit();
    void failedWriteIsToldAndChangesNothing();
    void escapeOutsideAnEditClosesNothing();
    void modelsReportNoticesUpward_data();
    void modelsReportNoticesUpward();
    void aLongListIsToldThenStoredCut();
};

void tst_PlanEditors::fourPlanListsInNameOrder()
{
    Station s;
    QVERIFY(s.start());
    const QStringList expected{FixedText("A&B", 25), FixedText("CDMA Channel Sweep", 25),
                               FixedText("CDMA Quick Check", 25), FixedText(editPlan, 25),
                               FixedText("Generic Failure", 25)};
    for (const char *name : {"cmbRunTestPlans", "cmbSpecTestPlans", "cmbGblTestPlans", "cmbPlnTestPlans"})
        QCOMPARE(itemsOf(*s.find<QComboBox>(name)), expected);
    QCOMPARE(s.find<QComboBox>("cmbRunTestPlans")->currentText(), FixedText(editPlan, 25));

    // A current plan no longer listed gives way to the first plan.
    s.form.publics().CurrentTestPlan = "Gone";
    s.form.defineTab().FillTestPlanCombos();
    QCOMPARE(s.form.publics().CurrentTestPlan, FixedText("A&B", 25));
    QCOMPARE(s.find<QComboBox>("cmbRunTestPlans")->currentIndex(), 0);
    QVERIFY(s.dialogs.asked().isEmpty());

    // A current plan is the listed plan of the same name: letter case and
    // blanks at either end do not count.
    s.form.publics().CurrentTestPlan = "  cdma QUICK check";
    s.form.defineTab().FillTestPlanCombos();
    QCOMPARE(s.form.publics().CurrentTestPlan, FixedText("CDMA Quick Check", 25));
    QCOMPARE(s.find<QComboBox>("cmbRunTestPlans")->currentText(), FixedText("CDMA Quick Check", 25));
}

void tst_PlanEditors::noPlansDisablesWhatNeedsOne()
{
    Station s;
    QVERIFY(s.start());
    s.db().execute("DELETE FROM \"Test Plan Names\"");
    s.form.defineTab().FillTestPlanCombos();
    // The plan name keeps its fixed width: no plan reads as blanks.
    QVERIFY(s.form.publics().CurrentTestPlan.trimmed().isEmpty());
    const QStringList controls{
        "cmdDefManCopy",    "cmdDefManDel",    "lstPlanAvailTests", "lstDefTestSteps", "cmdDefStepAdd",
        "cmdDefStepRemove", "cmdStartTest",    "lstSpecTestSteps",  "grdSpecs",        "grdParms",
        "grdGlobals",       "cmbPlnTestPlans", "cmbSpecTestPlans",  "cmbGblTestPlans", "cmbRunTestPlans"};
    for (const QString &name : controls)
        QVERIFY2(!s.find(name)->isEnabled(), qPrintable(name));
    QCOMPARE(s.find<QListWidget>("lstDefTestSteps")->count(), 0);
    QCOMPARE(s.find<QComboBox>("cmbRunTestPlans")->currentIndex(), -1);
}

void tst_PlanEditors::planManagerButtons()
{
    Station s;
    QVERIFY(s.start());
    s.enter(s.form.defineTab());
    auto *plans = s.find<QComboBox>("cmbPlnTestPlans");
    auto *temporary = s.find<QPushButton>("cmdDefManTemp");
    QVERIFY(temporary->isEnabled());

    // The temporary copy becomes the plan shown, and its own button is off while it is.
    temporary->click();
    QCOMPARE(plans->currentText(), FixedText("Temporary", 25));
    QVERIFY(!temporary->isEnabled());
    QCOMPARE(s.find<QListWidget>("lstDefTestSteps")->count(), 5);
    plans->setCurrentIndex(plans->findText(FixedText("A&B", 25)));
    QVERIFY(temporary->isEnabled());

    // Overwritten from another plan: the file is compacted under the open window.
    s.dialogs.answerMessage(Dialogs::Answer::Yes);
    temporary->click();
    QCOMPARE(s.dialogs.messages(), QStringList{s.form.publics().Catalogue(13017)});
    QCOMPARE(s.db().scalar("SELECT count(*) FROM \"Temporary\" WHERE \"Test Step\" > 0").toInt(), 0);
    QCOMPARE(s.find<QListWidget>("lstDefTestSteps")->count(), 0);

    // Deleting the current plan refreshes all four lists and shows the first plan.
    s.dialogs.answerMessage(Dialogs::Answer::Yes);
    s.find<QPushButton>("cmdDefManDel")->click();
    QCOMPARE(s.dialogs.messages().size(), 2);
    for (const char *name : {"cmbRunTestPlans", "cmbSpecTestPlans", "cmbGblTestPlans", "cmbPlnTestPlans"})
        QVERIFY(s.find<QComboBox>(name)->findText(FixedText("Temporary", 25)) < 0);
    QCOMPARE(s.form.publics().CurrentTestPlan, FixedText("A&B", 25));
    QCOMPARE(plans->currentText(), FixedText("A&B", 25));
    QVERIFY(s.form.publics().AppDb.isOpen());
}

void tst_PlanEditors::stepListStopsAtTheFirstGap()
{
    Station s;
    QVERIFY(s.start());
    s.db().execute("DELETE FROM \"Edit Plan\" WHERE \"Test Step\" IN (3, 5)");
    s.enter(s.form.defineTab());
    auto *steps = s.find<QListWidget>("lstDefTestSteps");
    QCOMPARE(steps->count(), 2);
    QVERIFY(steps->isVisibleTo(&s.frame));
    s.enter(s.form.limitsTab());
    QCOMPARE(s.find<QListWidget>("lstSpecTestSteps")->count(), 2);
}

void tst_PlanEditors::insertAndAppendSteps()
{
    Station s;
    QVERIFY(s.start());
    s.enter(s.form.defineTab());
    auto *steps = s.find<QListWidget>("lstDefTestSteps");
    auto *available = s.find<QListWidget>("lstPlanAvailTests");
    auto *stopInsert = s.find<QPushButton>("cmdDefStopInst");
    QCOMPARE(steps->count(), 5);
    // The globals pseudo-test is never offered.
    QVERIFY(available->findItems("Global Parameters", Qt::MatchExactly).isEmpty());
    QListWidgetItem *test2 = available->findItems("Change Channel", Qt::MatchExactly).value(0);
    QVERIFY(test2);
    QCOMPARE(test2->data(Qt::UserRole).toInt(), 2);
    available->setCurrentItem(test2);

    steps->setCurrentRow(2);
    QVERIFY(stopInsert->isVisibleTo(&s.frame));
    s.find<QPushButton>("cmdDefStepAdd")->click();
    QCOMPARE(s.steps(), (QStringList{"1:3", "2:5", "3:2", "4:3", "5:5", "6:3"}));
    QCOMPARE(steps->count(), 6);
    QCOMPARE(steps->item(2)->text(), QStringLiteral("Change Channel"));
    QVERIFY(!s.form.defineTab().StepListUpdating());

    stopInsert->click();
    QVERIFY(!stopInsert->isVisibleTo(&s.frame));
    s.find<QPushButton>("cmdDefStepAdd")->click();
    QCOMPARE(s.steps().last(), QStringLiteral("7:2"));
    QCOMPARE(steps->count(), 7);
    QCOMPARE(DefineTestPlansTab::selectedStep(*steps), -1);
    QVERIFY(!stopInsert->isVisibleTo(&s.frame));

    steps->setCurrentRow(0);
    s.find<QPushButton>("cmdDefStepRemove")->click();
    QCOMPARE(s.steps(), (QStringList{"1:5", "2:2", "3:3", "4:5", "5:3", "6:2"}));
    QCOMPARE(steps->count(), 6);
    QVERIFY(!stopInsert->isVisibleTo(&s.frame));
    QVERIFY(s.dialogs.asked().isEmpty());
}

void tst_PlanEditors::limitsTabShowsStepOne()
{
    Station s;
    QVERIFY(s.start());
    s.enter(s.form.limitsTab());
    auto *steps = s.find<QListWidget>("lstSpecTestSteps");
    const CatalogueText &text = s.form.publics().Catalogue;
    QCOMPARE(steps->count(), 5);
    QCOMPARE(steps->currentRow(), 0);
    QCOMPARE(s.find<QGroupBox>("fraParms")->title(), text(10342) + "Change Chan For Channel Range");
    QCOMPARE(s.form.limitsTab().parmsModel().rowCount(), 3);
    QVERIFY(s.find("grdParms")->isVisibleTo(&s.frame));
    // Step 1 has only placeholder limits.
    QVERIFY(!s.find("grdSpecs")->isVisibleTo(&s.frame));
    QVERIFY(s.find("lblNoSpecs")->isVisibleTo(&s.frame));

    // A plan without steps: nothing listed, nothing selected, no other plan's rows.
    auto *plans = s.find<QComboBox>("cmbSpecTestPlans");
    plans->setCurrentIndex(plans->findText(FixedText("A&B", 25)));
    QCOMPARE(steps->count(), 0);
    QCOMPARE(steps->currentRow(), -1);
    QCOMPARE(s.find<QGroupBox>("fraParms")->title(), text(10342));
    QVERIFY(s.find("lblNoParms")->isVisibleTo(&s.frame));
    QCOMPARE(s.form.publics().CurrentTestPlan.trimmed(), QStringLiteral("A&B"));
}

void tst_PlanEditors::parameterGridKeys()
{
    Station s;
    QVERIFY(s.start());
    QTableView *grid = s.globalsGrid();
    PlanParmsModel &model = s.globals();
    QCOMPARE(model.rowCount(), 15); // the sample station's global parameters
    QCOMPARE(grid->currentIndex(), model.index(0, 1));
    QVERIFY(grid->isColumnHidden(2) && grid->isColumnHidden(3) && grid->isColumnHidden(4));

    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(grid->currentIndex(), model.index(1, 1));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->currentIndex(), model.index(2, 1));
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(grid->currentIndex(), model.index(1, 1));
    // The name column hands on to the value.
    grid->setCurrentIndex(model.index(3, 0));
    QCOMPARE(grid->currentIndex(), model.index(3, 1));

    // Typed keys go through the row's type: a minus starts a number anew, a letter is swallowed.
    const QModelIndex interval = model.index(rowNamed(model, "Channel Power Interval (Seconds)"), 1);
    auto *line = qobject_cast<QLineEdit *>(editCell(*grid, interval, "12"));
    QVERIFY(line);
    QTest::keyClick(line, 'x');
    QCOMPARE(line->text(), QStringLiteral("12"));
    QTest::keyClick(line, '-');
    QCOMPARE(line->text(), QStringLiteral("-"));
    QTest::keyClick(line, Qt::Key_Escape);
    QCOMPARE(interval.data().toString(), QStringLiteral("0.5"));

    // Tab out of an editor stores first, then moves down.
    const int bid = rowNamed(model, "BID Number");
    QWidget *editor = editCell(*grid, model.index(bid, 1), "123");
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(s.stored("Parm Value", globalsWhere + "17").toString(), QStringLiteral("123"));
    QCOMPARE(grid->currentIndex(), model.index(bid + 1, 1));
}

void tst_PlanEditors::specsGridKeys_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("toColumn");

    QTest::newRow("Tab in lower limit: upper limit") << 1 << int(Qt::Key_Tab) << 1 << 2;
    QTest::newRow("Tab in upper limit: down") << 2 << int(Qt::Key_Tab) << 2 << 2;
    QTest::newRow("Shift+Tab in upper limit: lower limit") << 2 << int(Qt::Key_Backtab) << 1 << 1;
    QTest::newRow("Shift+Tab in lower limit: up") << 1 << int(Qt::Key_Backtab) << 0 << 1;
    QTest::newRow("Enter is a Tab") << 2 << int(Qt::Key_Enter) << 2 << 2;
}

void tst_PlanEditors::specsGridKeys()
{
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(int, row);
    QFETCH(int, toColumn);
    Station s;
    QVERIFY(s.start());
    QTableView *grid = s.step2SpecsGrid();
    PlanLimitsModel &model = s.specs();
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(grid->isVisibleTo(&s.frame));
    grid->setCurrentIndex(model.index(1, column));
    QTest::keyClick(grid, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(grid->currentIndex(), model.index(row, toColumn));
}

void tst_PlanEditors::refusedValueNeverStored()
{
    Station s;
    QVERIFY(s.start());
    QTableView *grid = s.globalsGrid();
    PlanParmsModel &model = s.globals();
    const int interval = rowNamed(model, "Channel Power Interval (Seconds)");
    const QString where = globalsWhere + "20";
    const QModelIndex cell = model.index(interval, 1);

    // Tab: told, not stored, the editor stays.
    QWidget *editor = editCell(*grid, cell, "50");
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(s.dialogs.messages(), QStringList{"Only settings of 0.0001 to 10 are allowed."});
    QCOMPARE(s.dialogs.asked().last().title, s.form.publics().Catalogue(13037));
    QCOMPARE(s.stored("Parm Value", where).toString(), QStringLiteral("0.5"));
    QCOMPARE(grid->indexWidget(cell), editor);

    // The focus moves away: the edit ends, still not stored.
    s.find("cmbGblTestPlans")->setFocus();
    QVERIFY(!grid->indexWidget(cell));
    QCOMPARE(s.dialogs.messages().size(), 2);
    QCOMPARE(s.stored("Parm Value", where).toString(), QStringLiteral("0.5"));
    QCOMPARE(cell.data().toString(), QStringLiteral("0.5"));

    // A pasted text and a tab switch: not stored either.
    editor = editCell(*grid, cell);
    qobject_cast<QLineEdit *>(editor)->setText("1x");
    s.enter(s.form.limitsTab());
    QCOMPARE(s.dialogs.messages().size(), 3);
    QCOMPARE(s.stored("Parm Value", where).toString(), QStringLiteral("0.5"));

    // A good value is written when the tab is left, trimmed.
    s.enter(s.form.globalsTab());
    editCell(*grid, model.index(interval, 1), " 2 ");
    s.enter(s.form.limitsTab());
    QCOMPARE(s.dialogs.messages().size(), 3);
    QCOMPARE(s.stored("Parm Value", where).toString(), QStringLiteral("2"));
}

void tst_PlanEditors::numberWithoutSettingsMayBeEmptyNotTooLong()
{
    Station s;
    QVERIFY(s.start());
    // A whole-number parameter whose definition names no allowed settings.
    s.db().execute("UPDATE \"Parm Names\" SET \"Parm Info\" = '' WHERE \"Parm ID\" = 17");
    QTableView *grid = s.globalsGrid();
    PlanParmsModel &model = s.globals();
    const int bid = rowNamed(model, "BID Number");
    const QString where = globalsWhere + "17";

    // Emptied: stored as an empty text, without a word.
    auto *line = qobject_cast<QLineEdit *>(editCell(*grid, model.index(bid, 1)));
    QVERIFY(line);
    line->clear();
    QTest::keyClick(line, Qt::Key_Tab);
    QVERIFY(s.dialogs.messages().isEmpty());
    QCOMPARE(s.stored("Parm Value", where), QVariant(QStringLiteral("")));

    // More digits than a value holds: the parameter's own message, nothing stored.
    QWidget *editor = editCell(*grid, model.index(bid, 1), QString(51, u'7'));
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(s.dialogs.messages(),
             QStringList{"Only settings of whole numbers without sign (up to 50 characters) are allowed."});
    QCOMPARE(s.dialogs.asked().last().title, s.form.publics().Catalogue(13037));
    QCOMPARE(s.stored("Parm Value", where), QVariant(QStringLiteral("")));

    // Letters are refused as ever.
    s.dialogs.clear();
    editor = editCell(*grid, model.index(bid, 1));
    qobject_cast<QLineEdit *>(editor)->setText("12a");
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(s.dialogs.messages().size(), 1);
    QCOMPARE(s.stored("Parm Value", where), QVariant(QStringLiteral("")));
}

void tst_PlanEditors::aRefusedChannelRereadsTheParameters()
{
    Station s;
    QVERIFY(s.start());
    QTableView *grid = s.globalsGrid();
    PlanParmsModel &model = s.globals();
    const QModelIndex bid = model.index(rowNamed(model, "BID Number"), 1);
    const QString shown = bid.data().toString();
    // Changed in the file while the grid shows the plan.
    s.db().execute("UPDATE \"Edit Plan\" SET \"Parm Value\" = '4321' WHERE " + globalsWhere + "17");
    QCOMPARE(bid.data().toString(), shown);

    // A channel box of the test-application frame left out of its range.
    auto *box = s.find<QLineEdit>("txtGblStoreChan_1");
    QVERIFY(box && box->isVisible());
    box->setFocus();
    box->setText("5000");
    grid->setFocus();
    QTRY_VERIFY2_WITH_TIMEOUT(!s.dialogs.messages().isEmpty(), "the frame's range message", 30000);
    QCOMPARE(s.dialogs.asked().first().title, QStringLiteral("Incorrect Value"));
    // The parameter grid has read its rows again.
    QCOMPARE(model.index(bid.row(), 1).data().toString(), QStringLiteral("4321"));
}

void tst_PlanEditors::listValueShowsTextStoresCode()
{
    Station s;
    QVERIFY(s.start());
    QTableView *grid = s.globalsGrid();
    PlanParmsModel &model = s.globals();
    const QModelIndex cell = model.index(rowNamed(model, "RF Channel Standard"), 1);
    const CatalogueText &text = s.form.publics().Catalogue;
    QCOMPARE(cell.data().toString(), text(30174));

    auto *list = qobject_cast<QComboBox *>(editCell(*grid, cell));
    QVERIFY(list);
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->currentText(), text(30174));
    list->setCurrentIndex(1);
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(s.stored("Parm Value", globalsWhere + "10").toString(), QStringLiteral("US PCS"));
    QCOMPARE(cell.data().toString(), text(30175));
    // Only a whole code of the list is stored.
    QVERIFY(!model.setData(cell, "PCS"));
    QCOMPARE(s.stored("Parm Value", globalsWhere + "10").toString(), QStringLiteral("US PCS"));
}

void tst_PlanEditors::ampersandInGlobalsCaption()
{
    Station s;
    QVERIFY(s.start());
    s.enter(s.form.globalsTab());
    auto *plans = s.find<QComboBox>("cmbGblTestPlans");
    plans->setCurrentIndex(plans->findText(FixedText("A&B", 25)));
    QCOMPARE(s.find<QGroupBox>("fraGlobals")->title(), s.form.publics().Catalogue(10343) + "A&&B");
    QCOMPARE(s.form.publics().CurrentTestPlan.trimmed(), QStringLiteral("A&B"));
    QCOMPARE(s.form.globalsTab().globalsModel().rowCount(), 15);
}

void tst_PlanEditors::escapeCancelsALimitEdit()
{
    Station s;
    QVERIFY(s.start());
    QTableView *grid = s.step2SpecsGrid();
    PlanLimitsModel &model = s.specs();
    const QModelIndex lower = model.index(rowNamed(model, "Maximum Output Power (dBm)"), 1);
    QCOMPARE(lower.data().toString(), QStringLiteral("23"));
    QCOMPARE(s.find<QGroupBox>("fraSpecs")->title(),
             s.form.publics().Catalogue(10341) + "CDMA Maximum RF Output Power");

    QWidget *editor = editCell(*grid, lower, "5");
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(lower.data().toString(), QStringLiteral("23"));
    QCOMPARE(s.stored("Spec LL", "\"Test Step\" = 2 AND \"Spec ID\" = 2").toDouble(), 23.0);

    // A limit takes only a number; the column stays numeric. A sign alone,
    // ended with Enter, is told, not stored, and the editor stays for a number.
    editor = editCell(*grid, lower, "-");
    QTest::keyClick(editor, Qt::Key_Enter);
    QCOMPARE(s.dialogs.messages().size(), 1);
    QVERIFY2(s.dialogs.messages().first().contains("\"-\""), qPrintable(s.dialogs.messages().first()));
    QCOMPARE(s.dialogs.asked().first().title, s.form.publics().Catalogue(13087));
    QCOMPARE(grid->indexWidget(lower), editor);
    QCOMPARE(s.stored("Spec LL", "\"Test Step\" = 2 AND \"Spec ID\" = 2").toDouble(), 23.0);
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(model.setData(lower, "-1.5"));
    QCOMPARE(s.stored("Spec LL", "\"Test Step\" = 2 AND \"Spec ID\" = 2").typeId(), QMetaType::Double);
    QCOMPARE(s.db()
                 .scalar("SELECT typeof(\"Spec LL\") FROM \"Edit Plan\" WHERE \"Test Step\" = 2 AND "
                         "\"Spec ID\" = 2")
                 .toString(),
             QStringLiteral("real"));
}

void tst_PlanEditors::failedWriteIsToldAndChangesNothing()
{
    Station s;
    QVERIFY(s.start());
    QTableView *grid = s.step2SpecsGrid();
    PlanLimitsModel &model = s.specs();
    const QModelIndex upper = model.index(rowNamed(model, "Maximum Output Power (dBm)"), 2);
    model.database().setStatementHook([](const QString &sql) {
        if (sql.startsWith("UPDATE"))
            throw AppError(1, "disk full");
    });
    QWidget *editor = editCell(*grid, upper, "31");
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(s.dialogs.messages(), QStringList{s.form.publics().Catalogue(13070) + " disk full"});
    QCOMPARE(s.stored("Spec UL", "\"Test Step\" = 2 AND \"Spec ID\" = 2").toDouble(), 30.0);
    QCOMPARE(upper.data().toString(), QStringLiteral("30"));
    QCOMPARE(grid->indexWidget(upper), editor);
}

void tst_PlanEditors::escapeOutsideAnEditClosesNothing()
{
    // The grid hands its keys to the editors' handling no more: Escape there
    // asked the grid to close an editor it never had.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("closeEditor")));
    Station s;
    QVERIFY(s.start());
    QTableView *grid = s.step2SpecsGrid();
    PlanLimitsModel &model = s.specs();
    QWidget *editor = editCell(*grid, model.index(1, 1), "5");
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!grid->indexWidget(model.index(1, 1)));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(grid->isVisible());

    // Tab and Enter on the grid still move the way the grid's rule says.
    grid->setCurrentIndex(model.index(1, 1));
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(grid->currentIndex(), model.index(1, 2));
}

// The plan models tell nothing themselves: they report what the operator is
// to be told, from inside setData, and the window's grids show it. While a
// notice is being told, a second end of the same edit is not checked.
void tst_PlanEditors::modelsReportNoticesUpward_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("notice"); // -1: none
    QTest::addColumn<int>("caption");
    QTest::addColumn<QString>("stored");
    QTest::newRow("in range") << "100,200" << -1 << 0 << "100,200";
    QTest::newRow("out of range") << "900" << int(PlanRowsModel::Notice::Refused) << 13037 << quickCheckList;
    QTest::newRow("too long") << fifteenChannels() << int(PlanRowsModel::Notice::Shortened) << 13034
                              << firstTwelveChannels();
}

void tst_PlanEditors::modelsReportNoticesUpward()
{
    QFETCH(QString, value);
    QFETCH(int, notice);
    QFETCH(int, caption);
    QFETCH(QString, stored);
    Station s;
    QVERIFY(s.start());
    const CatalogueText &text = s.form.publics().Catalogue;
    // A model of its own, outside the window: nobody shows its notices.
    PlanParmsModel model([&text](int id) { return text(id); });
    model.open(s.form.publics().AppDataPath);
    model.ShowStepParms(quickCheck, 1);
    const QModelIndex cell = model.index(rowNamed(model, "Channel List"), PlanParmsModel::ValueColumn);

    struct Told {
        int notice;
        QString caption;
        QString storedThen;
        bool secondEndStored;
    };
    QList<Told> told;
    connect(&model, &PlanRowsModel::valueNotice, this,
            [&](PlanRowsModel::Notice kind, const QString &, const QString &title) {
                const QString storedThen = storedChannelList(s.db());
                told.append({int(kind), title, storedThen, model.setData(cell, QStringLiteral("100"))});
            });
    const qsizetype askedBefore = s.dialogs.asked().size();
    QCOMPARE(model.setData(cell, value), notice != int(PlanRowsModel::Notice::Refused));
    QCOMPARE(storedChannelList(s.db()), stored);
    QCOMPARE(s.dialogs.asked().size(), askedBefore);
    if (notice < 0) {
        QVERIFY(told.isEmpty());
        return;
    }
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().notice, notice);
    QCOMPARE(told.first().caption, text(caption));
    QCOMPARE(told.first().storedThen, quickCheckList); // told before anything is stored
    QVERIFY(!told.first().secondEndStored);
}

// In the window, the shortened list is told as it always was (13033 under
// 13034, for information) before the cut list is stored.
void tst_PlanEditors::aLongListIsToldThenStoredCut()
{
    Station s;
    QVERIFY(s.start());
    s.enter(s.form.limitsTab());
    auto *plans = s.find<QComboBox>("cmbSpecTestPlans");
    plans->setCurrentIndex(plans->findText(FixedText(quickCheck, 25)));
    QCOMPARE(s.find<QListWidget>("lstSpecTestSteps")->currentRow(), 0);
    QTableView *grid = s.find<QTableView>("grdParms");
    PlanParmsModel &model = s.form.limitsTab().parmsModel();
    const QModelIndex cell = model.index(rowNamed(model, "Channel List"), PlanParmsModel::ValueColumn);
    // Runs right after the grid's own handler has shown the notice.
    QString storedWhenTold;
    connect(&model, &PlanRowsModel::valueNotice, this, [&] { storedWhenTold = storedChannelList(s.db()); });

    QWidget *editor = editCell(*grid, cell, fifteenChannels());
    QTest::keyClick(editor, Qt::Key_Tab);
    const CatalogueText &text = s.form.publics().Catalogue;
    QCOMPARE(s.dialogs.messages(), QStringList{text(13033)});
    QCOMPARE(s.dialogs.asked().first().title, text(13034));
    QCOMPARE(s.dialogs.asked().first().icon, Dialogs::Icon::Information);
    QCOMPARE(storedWhenTold, quickCheckList);
    QCOMPARE(storedChannelList(s.db()), firstTwelveChannels());
}

QTEST_MAIN(tst_PlanEditors)
#include "tst_PlanEditors.moc"
