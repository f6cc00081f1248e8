#include "StationWindow.h"
#include "tests/Orvel/testprogram/data/MergeFixtures.h"

#include "Orvel/testprogram/data/BuildTestPlan.h"
#include "Orvel/testprogram/data/PathLossModel.h"
#include "Orvel/testprogram/data/PhoneModelsModel.h"
#include "Orvel/testprogram/data/TestPlanLists.h"
#include "Orvel/testprogram/ui/ConfigurationTab.h"
#include "Orvel/testprogram/ui/DefineTestPlansTab.h"
#include "Orvel/testprogram/ui/FailureCodesPage.h"
#include "Orvel/testprogram/ui/MergePage.h"
#include "Orvel/testprogram/ui/PathLossPage.h"
#include "Orvel/testprogram/ui/RunTestPlanTab.h"
#include "Orvel/testprogram/ui/dialogs/frmDupTestPlan.h"
#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"

#include "common/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace vesk;

namespace {

const QString cable = QStringLiteral("Standard Cable");
const QString box = QStringLiteral("Shielded Box");

// The sample station (two paths, "Standard Cable" first; three phone models)
// started in a shown window on its Configuration tab, with the phone/path
// page entered.
struct Station : test::StationWindow {
    bool start()
    {
        if (!load())
            return false;
        frame.show();
        form.tabs().setCurrentWidget(&form.configTab());
        return show();
    }
    bool enterPathPage()
    {
        if (!start())
            return false;
        find<QGroupBox>("fraConfPhoneModels")->show();
        form.pathLossPage().enterTab();
        dialogs.clear();
        return true;
    }
    Database &pathDb() { return form.publics().PathLossDb; }
    QComboBox &paths() { return *find<QComboBox>("cmbConfPathNames"); }
    QTableView &lossGrid() { return *find<QTableView>("grdPathLoss"); }
    QTableView &phoneGrid() { return *find<QTableView>("grdPhones"); }
    void click(const QString &button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    QStringList pathNames()
    {
        QStringList names;
        for (const QVariantList &row : pathDb().query("SELECT Paths FROM PathNames ORDER BY rowid").rows)
            names << row.at(0).toString();
        return names;
    }
    qint64 count(const QString &table)
    {
        return pathDb().scalar("SELECT COUNT(*) FROM " + Database::quoteIdentifier(table)).toLongLong();
    }
};

QStringList itemsOf(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i).trimmed();
    return items;
}

// Opens the editor of a cell and types `keys` into it, over its old text.
QWidget *typeInto(QTableView &grid, const QModelIndex &index, const QString &keys)
{
    grid.setCurrentIndex(index);
    grid.edit(index);
    QWidget *editor = grid.indexWidget(index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->selectAll();
        line->clear();
        QTest::keyClicks(line, keys);
    }
    return editor;
}

// Ends the open edit of a grid, storing the editor's value.
void commit(QTableView &grid, QWidget *editor)
{
    QMetaObject::invokeMethod(grid.itemDelegate(), "commitData", Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(grid.itemDelegate(), "closeEditor", Q_ARG(QWidget *, editor));
}

// Presses a button of the duplicate-plan dialog once the merge shows it.
// The timer runs in the dialog's own event loop; it stops after one answer.
void answerDuplicateWith(const QString &button)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button] {
        auto *dialog = qobject_cast<frmDupTestPlan *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->findChild<QPushButton *>(button)->click();
    });
    timer->start();
}

} // namespace

class tst_ConfigurationPages : public QObject {
    Q_OBJECT

private slots:
    void pathLossGridDefaults();
    void pathLossKeys_data();
    void pathLossKeys();
    void lossNeverStoresANonNumber();
    void phoneGridKeys();
    void tabWrapsBetweenRows_data();
    void tabWrapsBetweenRows();
    void duplicatePhoneModelsGoWhenTheTabIsLeft();
    void phoneGridRefusesATakenName();
    void addCopyAndDeletePath();
    void pathPromptsRefuseBadNames_data();
    void pathPromptsRefuseBadNames();
    void deletingAPathInUseNamesItsModels();
    void noPathHidesTheGrids();
    void failureCodesSave_data();
    void failureCodesSave();
    void mergeThroughTheButtons_data();
    void mergeThroughTheButtons();
    void mergeWithoutSourceIsRefused();
};

void tst_ConfigurationPages::pathLossGridDefaults()
{
    Station station;
    QVERIFY(station.enterPathPage());
    QCOMPARE(itemsOf(station.paths()), QStringList({cable, box}));
    QCOMPARE(station.paths().currentText(), cable);
    QVERIFY(station.lossGrid().isVisibleTo(&station.frame));
    PathLossModel &model = station.form.pathLossPage().pathLossModel();
    QCOMPARE(model.table(), cable);
    QCOMPARE(model.rowCount(), 7 + 1); // the stored rows and the new line
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), station.text(10761));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("MS AMPS"));
    QCOMPARE(station.form.publics().LastChanStdID, qint16(1));

    // A new row typed by its channel takes standard 1 and loss 1 in each empty cell.
    QWidget *editor = typeInto(station.lossGrid(), model.index(7, PathLossModel::ChannelColumn), "55");
    commit(station.lossGrid(), editor);
    QCOMPARE(station.count(cable), 8);
    QCOMPARE(station.pathDb()
                 .query("SELECT ChanStdID, Channel, \"DownLink Loss\", \"UpLink Loss\" FROM \"Standard "
                        "Cable\" WHERE Channel = 55")
                 .rows,
             QList<QVariantList>({{1, 55, 1.0, 1.0}}));

    // The standard chosen from the list becomes the default of the next new row.
    int row = -1;
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.index(r, PathLossModel::ChannelColumn).data().toString() == "55")
            row = r;
    }
    QVERIFY(row >= 0);
    auto *standards = qobject_cast<QComboBox *>(typeInto(station.lossGrid(), model.index(row, 0), {}));
    QVERIFY(standards);
    QCOMPARE(standards->count(), 5);
    QCOMPARE(standards->currentText(), QStringLiteral("MS AMPS"));
    standards->setCurrentIndex(standards->findText("Japan CDMA"));
    commit(station.lossGrid(), standards);
    QCOMPARE(station.form.publics().LastChanStdID, qint16(5));
    const int newLine = model.rowCount() - 1;
    commit(station.lossGrid(),
           typeInto(station.lossGrid(), model.index(newLine, PathLossModel::UpLinkColumn), "2.5"));
    QCOMPARE(station.pathDb()
                 .query("SELECT ChanStdID, Channel, \"DownLink Loss\", \"UpLink Loss\" FROM \"Standard "
                        "Cable\" WHERE \"UpLink Loss\" = 2.5")
                 .rows,
             QList<QVariantList>({{5, 1, 1.0, 2.5}}));
}

void tst_ConfigurationPages::pathLossKeys_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");

    QTest::newRow("channel takes digits only") << int(PathLossModel::ChannelColumn) << "1a2.-3"
                                               << "123";
    QTest::newRow("loss takes one decimal point") << int(PathLossModel::DownLinkColumn) << "1.5.x2"
                                                  << "1.52";
    QTest::newRow("a minus starts the value anew") << int(PathLossModel::UpLinkColumn) << "12-3"
                                                   << "-3";
}

void tst_ConfigurationPages::pathLossKeys()
{
    QFETCH(int, column);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    Station station;
    QVERIFY(station.enterPathPage());
    PathLossModel &model = station.form.pathLossPage().pathLossModel();
    auto *line = qobject_cast<QLineEdit *>(typeInto(station.lossGrid(), model.index(0, column), keys));
    QVERIFY(line);
    QCOMPARE(line->text(), shown);
}

void tst_ConfigurationPages::lossNeverStoresANonNumber()
{
    Station station;
    QVERIFY(station.enterPathPage());
    PathLossModel &model = station.form.pathLossPage().pathLossModel();
    const auto before = station.pathDb().query("SELECT * FROM \"Standard Cable\" ORDER BY rowid").rows;
    for (const QString &pasted : {QStringLiteral("abc"), QStringLiteral("-"), QStringLiteral("1.2.3")}) {
        auto *line = qobject_cast<QLineEdit *>(
            typeInto(station.lossGrid(), model.index(0, PathLossModel::DownLinkColumn), {}));
        QVERIFY(line);
        line->setText(pasted); // a paste passes no key rule
        commit(station.lossGrid(), line);
    }
    QCOMPARE(station.pathDb().query("SELECT * FROM \"Standard Cable\" ORDER BY rowid").rows, before);
    QCOMPARE(model.index(0, PathLossModel::DownLinkColumn).data().toString(), QStringLiteral("0.5"));
}

void tst_ConfigurationPages::phoneGridKeys()
{
    Station station;
    QVERIFY(station.enterPathPage());
    PhoneModelsModel &model = station.form.pathLossPage().phonesModel();
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), station.text(10772));

    auto *name = qobject_cast<QLineEdit *>(typeInto(station.phoneGrid(), model.index(3, 0), "Nova 7"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("Nova 7"));
    commit(station.phoneGrid(), name);

    // The path comes from the path list only.
    auto *paths = qobject_cast<QComboBox *>(typeInto(station.phoneGrid(), model.index(3, 1), {}));
    QVERIFY(paths);
    QCOMPARE(itemsOf(*paths), QStringList({cable, box}));
    paths->setCurrentIndex(1);
    commit(station.phoneGrid(), paths);
    QCOMPARE(station.pathDb().scalar("SELECT Paths FROM \"Phone Models\" WHERE \"Phone Model\" = 'Nova 7'"),
             QVariant(box));
}

void tst_ConfigurationPages::tabWrapsBetweenRows_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toColumn");

    QTest::newRow("loss: Tab on the last column") << "grdPathLoss" << 0 << 3 << false << 1 << 0;
    QTest::newRow("loss: Shift+Tab on the first column") << "grdPathLoss" << 1 << 0 << true << 0 << 3;
    QTest::newRow("loss: Tab within the row") << "grdPathLoss" << 1 << 1 << false << 1 << 2;
    QTest::newRow("phones: Tab on the path") << "grdPhones" << 0 << 1 << false << 1 << 0;
    QTest::newRow("phones: Shift+Tab on the name") << "grdPhones" << 1 << 0 << true << 0 << 1;
}

void tst_ConfigurationPages::tabWrapsBetweenRows()
{
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, shift);
    QFETCH(int, toRow);
    QFETCH(int, toColumn);
    Station station;
    QVERIFY(station.enterPathPage());
    QTableView &view = *station.find<QTableView>(grid);
    view.setCurrentIndex(view.model()->index(row, column));
    QTest::keyClick(&view, shift ? Qt::Key_Backtab : Qt::Key_Tab, shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(view.currentIndex().row(), toRow);
    QCOMPARE(view.currentIndex().column(), toColumn);
}

void tst_ConfigurationPages::duplicatePhoneModelsGoWhenTheTabIsLeft()
{
    Station station;
    QVERIFY(station.enterPathPage());
    // An older file: one model under three spellings and two paths.
    station.pathDb().execute("INSERT INTO \"Phone Models\" VALUES ('Nova 7', 'Shielded Box'), "
                             "('Nova 7', 'Standard Cable'), ('nova 7 ', 'Standard Cable')");

    station.form.pathLossPage().leaveTab();
    // The first row stays: it is the one a run has always measured with.
    QCOMPARE(
        station.pathDb()
            .query("SELECT \"Phone Model\", Paths FROM \"Phone Models\" WHERE lower(trim(\"Phone Model\")) = "
                   "'nova 7'")
            .rows,
        (QList<QVariantList>{{"Nova 7", box}}));
    QCOMPARE(station.dialogs.messages(),
             QStringList{station.text(13030) + " 'Nova 7'\n" + station.text(13030) + " 'nova 7 '"});
    QCOMPARE(station.dialogs.asked().first().icon, Dialogs::Icon::Critical);
    // The Run tab lists the model once.
    QCOMPARE(itemsOf(*station.form.runTab().controls().cmbCustInfo_2).filter("Nova 7", Qt::CaseInsensitive),
             QStringList{"Nova 7"});

    // Nothing repeated: no message.
    station.dialogs.clear();
    station.form.pathLossPage().enterTab();
    station.form.pathLossPage().leaveTab();
    QVERIFY(station.dialogs.messages().isEmpty());
}

void tst_ConfigurationPages::phoneGridRefusesATakenName()
{
    Station station;
    QVERIFY(station.enterPathPage());
    PhoneModelsModel &model = station.form.pathLossPage().phonesModel();
    const int newLine = model.rowCount() - 1;
    const QString existing = model.index(0, PhoneModelsModel::PhoneModelColumn).data().toString();
    const qint64 before = station.count("Phone Models");

    // The same name in other letters, for another path: told, not stored.
    QWidget *name = typeInto(station.phoneGrid(), model.index(newLine, 0), existing.toUpper());
    commit(station.phoneGrid(), name);
    QCOMPARE(station.dialogs.messages(),
             QStringList{"The phone model '" + existing.toUpper() + "' already exists.  No changes made."});
    QCOMPARE(station.dialogs.asked().first().icon, Dialogs::Icon::Information);
    QCOMPARE(station.count("Phone Models"), before);
    QCOMPARE(model.rowCount(), newLine + 1);

    // A name of its own is stored.
    station.dialogs.clear();
    name = typeInto(station.phoneGrid(), model.index(newLine, 0), existing + " Plus");
    commit(station.phoneGrid(), name);
    QVERIFY(station.dialogs.messages().isEmpty());
    QCOMPARE(station.count("Phone Models"), before + 1);
}

void tst_ConfigurationPages::addCopyAndDeletePath()
{
    Station station;
    QVERIFY(station.enterPathPage());

    // Add: the new path is listed and shown, empty.
    station.dialogs.answerInput(QStringLiteral("Bench Lead"));
    station.click("cmdConfAddPathName");
    QCOMPARE(station.dialogs.asked().first().text, station.text(13003));
    QCOMPARE(station.dialogs.asked().first().title, station.text(13004));
    QCOMPARE(itemsOf(station.paths()), QStringList({cable, box, "Bench Lead"}));
    QCOMPARE(station.paths().currentText(), QStringLiteral("Bench Lead"));
    QCOMPARE(station.form.pathLossPage().pathLossModel().table(), QStringLiteral("Bench Lead"));
    QCOMPARE(station.count("Bench Lead"), 0);

    // Copy: the rows of the path chosen in the combo.
    station.paths().setCurrentIndex(1);
    station.dialogs.clear();
    station.dialogs.answerInput(QStringLiteral("Box Copy"));
    station.click("cmdConfCopyPathName");
    QCOMPARE(station.dialogs.asked().first().title, station.text(13007));
    QCOMPARE(station.count("Box Copy"), station.count(box));
    QCOMPARE(station.paths().currentText(), QStringLiteral("Box Copy"));

    // A name listed already, whatever its case: 13005 and nothing changes.
    station.dialogs.clear();
    station.dialogs.answerInput(QStringLiteral("box copy"));
    station.click("cmdConfAddPathName");
    QCOMPARE(station.dialogs.messages(), QStringList({station.text(13005)}));
    QCOMPARE(station.dialogs.asked().last().title, station.text(13006));
    QCOMPARE(station.pathNames().size(), 4);

    // Delete: No keeps the path, Yes removes it; the next path is shown.
    station.dialogs.clear();
    station.dialogs.answerMessage(Dialogs::Answer::No);
    station.click("cmdConfDelPathName");
    QCOMPARE(station.pathNames().size(), 4);
    QCOMPARE(station.dialogs.asked().first().title, station.text(13009));
    station.dialogs.answerMessage(Dialogs::Answer::Yes);
    station.click("cmdConfDelPathName");
    QCOMPARE(station.pathNames(), QStringList({cable, box, "Bench Lead"}));
    QCOMPARE(itemsOf(station.paths()), QStringList({cable, box, "Bench Lead"}));
    QCOMPARE(station.paths().currentText(), cable);
    QVERIFY(station.pathDb().isOpen());
    QCOMPARE(station.form.pathLossPage().pathLossModel().table(), cable);
    // No work file of the compaction is left.
    QCOMPARE(QDir(station.files.path("TestData")).entryList({"pathloss*"}, QDir::Files),
             QStringList({"pathloss.mdb"}));
}

void tst_ConfigurationPages::pathPromptsRefuseBadNames_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("stored"); // empty: nothing added

    QTest::newRow("cancel") << std::optional<QString>() << QString();
    QTest::newRow("blanks") << std::optional<QString>("   ") << QString();
    QTest::newRow("quotes become carets") << std::optional<QString>("O'Brien`s") << "O^Brien^s";
    QTest::newRow("cut to 25") << std::optional<QString>("A path name of thirty chars")
                               << "A path name of thirty cha";
}

void tst_ConfigurationPages::pathPromptsRefuseBadNames()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, stored);
    Station station;
    QVERIFY(station.enterPathPage());
    station.dialogs.answerInput(answer);
    station.click("cmdConfAddPathName");
    QVERIFY(station.dialogs.messages().isEmpty());
    QCOMPARE(station.pathNames(),
             stored.isEmpty() ? QStringList({cable, box}) : QStringList({cable, box, stored}));
}

void tst_ConfigurationPages::deletingAPathInUseNamesItsModels()
{
    Station station;
    QVERIFY(station.enterPathPage());
    station.dialogs.answerMessage(Dialogs::Answer::Yes);
    station.click("cmdConfDelPathName");
    const QString question = station.dialogs.asked().first().text;
    QVERIFY(question.startsWith(station.text(13008)));
    QVERIFY(question.contains("Veltrion V100"));
    QVERIFY(question.contains("Veltrion V200 Dual Band"));
    QCOMPARE(station.pathNames(), QStringList({box}));
    // The phone models keep naming the path.
    QCOMPARE(station.pathDb().scalar("SELECT COUNT(*) FROM \"Phone Models\" WHERE Paths = 'Standard Cable'"),
             QVariant(2));
}

void tst_ConfigurationPages::noPathHidesTheGrids()
{
    Station station;
    QVERIFY(station.enterPathPage());
    for (int i = 0; i < 2; ++i) {
        station.dialogs.answerMessage(Dialogs::Answer::Yes);
        station.click("cmdConfDelPathName");
    }
    QVERIFY(station.pathNames().isEmpty());
    QVERIFY(!station.paths().isEnabled());
    QVERIFY(!station.lossGrid().isVisibleTo(&station.frame));
    QVERIFY(!station.phoneGrid().isVisibleTo(&station.frame));

    station.dialogs.answerInput(QStringLiteral("First"));
    station.click("cmdConfAddPathName");
    QVERIFY(station.paths().isEnabled());
    QVERIFY(station.lossGrid().isVisibleTo(&station.frame));
    QVERIFY(station.phoneGrid().isVisibleTo(&station.frame));
}

void tst_ConfigurationPages::failureCodesSave_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("message");        // 0: refused for what a results line keeps
    QTest::addColumn<QStringList>("stored"); // "description~code" ordered by description

    QTest::newRow("two lines") << "No power~101\nBad display~102" << 13520
                               << QStringList({"Bad display~102", "No power~101"});
    QTest::newRow("blanks trimmed, empty description") << " No power ~ 101 \n~7\n"
                                                       << 13520 << QStringList({"~7", "No power~101"});
    QTest::newRow("code with a tilde") << "A~1~2" << 13519 << QStringList();
    QTest::newRow("code not a number") << "Audio~12A" << 13519 << QStringList();
    QTest::newRow("empty line") << "No power~101\n\nBad display~102" << 13519 << QStringList();
    // The station's results file keeps 40 characters of a line's title (the
    // description) and 15 of its measured value (the code).
    QTest::newRow("40 characters, 15 digits") << QString(40, u'd') + "~123456789012345" << 13520
                                              << QStringList({QString(40, u'd') + "~123456789012345"});
    QTest::newRow("41 characters") << QString(41, u'd') + "~1" << 0 << QStringList();
    QTest::newRow("16 digits") << "No power~1234567890123456" << 0 << QStringList();
}

void tst_ConfigurationPages::failureCodesSave()
{
    QFETCH(QString, text);
    QFETCH(int, message);
    QFETCH(QStringList, stored);
    Station station;
    QVERIFY(station.start());
    Database &db = station.form.publics().FailureCodesDb;
    const auto readBack = [&db] {
        QStringList lines;
        for (const QVariantList &row :
             db.query("SELECT \"Failure Description\", \"Failure Code\" FROM \"Failure Codes\" ORDER BY 1")
                 .rows)
            lines << row.at(0).toString() + u'~' + row.at(1).toString();
        return lines;
    };
    const QStringList before = readBack();
    station.dialogs.clear();
    station.find<QPlainTextEdit>("txtFailureCodes")->setPlainText(text);
    station.click("cmdSaveFailureCodes");
    if (message) {
        QCOMPARE(station.dialogs.messages(), QStringList({station.text(message)}));
    } else {
        QCOMPARE(station.dialogs.messages().size(), 1);
        const QString told = station.dialogs.messages().first();
        QVERIFY2(told.contains("at most 40 characters") && told.contains("at most 15"), qPrintable(told));
    }
    QCOMPARE(readBack(), stored.isEmpty() ? before : stored);
    QCOMPARE(station.find<QPlainTextEdit>("txtFailureCodes")->toPlainText(), text);
}

void tst_ConfigurationPages::mergeThroughTheButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("merged");

    QTest::newRow("keep source") << "cmdSourceSelect" << true;
    QTest::newRow("cancel") << "cmdCancel" << false;
}

void tst_ConfigurationPages::mergeThroughTheButtons()
{
    QFETCH(QString, button);
    QFETCH(bool, merged);
    // The target holds "Dup Plan" with one step; the source, a second copy of
    // the station, holds it with two steps and a plan the target lacks.
    Station station;
    test::StationCopy source;
    const QString target = station.files.path("TestData/Orvel.mdb");
    const QString sourceFile = source.path("TestData/Orvel.mdb");
    const auto addPlan = [](const QString &file, const QString &plan, QList<qint16> tests) {
        ScriptedDialogs quiet;
        BuildTestPlan store(quiet, [](int) { return QString(); });
        store.Initialize(file);
        store.AddTestPlan(plan);
        store.setCurrentTestPlanName(plan);
        for (qint16 test : tests)
            store.AddTest(test);
    };
    addPlan(target, "Dup Plan", {3});
    addPlan(sourceFile, "Dup Plan", {3, 5});
    addPlan(sourceFile, "New Plan", {5});
    QVERIFY(station.start());
    const QByteArray targetBefore = test::dump(target);
    const QStringList listedBefore = itemsOf(*station.form.defineTab().controls().cmbPlnTestPlans);

    station.dialogs.answerFile(sourceFile);
    station.click("cmdSource");
    QCOMPARE(station.find<QLineEdit>("txtSourceDB")->text(), sourceFile);
    station.dialogs.clear();
    answerDuplicateWith(button);
    station.click("cmdMergeDB");

    auto &dialog = station.form.mergePage().dupTestPlanForm();
    QVERIFY(dialog.windowTitle().endsWith("Dup Plan"));
    QVERIFY(station.form.publics().AppDb.isOpen());
    QComboBox &plans = *station.form.defineTab().controls().cmbPlnTestPlans;
    if (merged) {
        QVERIFY(TestPlanLists::PlanNames(station.form.publics().AppDb).contains("New Plan"));
        QVERIFY(itemsOf(plans).contains("New Plan"));
        QCOMPARE(test::planText(target, "Dup Plan"), test::planText(sourceFile, "Dup Plan"));
        QVERIFY(!plans.currentText().trimmed().isEmpty());
    } else {
        QCOMPARE(test::dump(target), targetBefore);
        QCOMPARE(itemsOf(plans), listedBefore);
    }
}

void tst_ConfigurationPages::mergeWithoutSourceIsRefused()
{
    Station station;
    QVERIFY(station.start());
    const QString target = station.files.path("TestData/Orvel.mdb");
    const QByteArray before = test::dump(target);
    station.dialogs.clear();
    station.click("cmdMergeDB");
    QCOMPARE(station.dialogs.messages(), QStringList({station.text(13505)}));
    QCOMPARE(station.dialogs.asked().first().icon, Dialogs::Icon::Critical);
    QVERIFY(station.form.publics().AppDb.isOpen());
    QCOMPARE(test::dump(target), before);

    // Cancel in the file dialog keeps the box's text.
    station.find<QLineEdit>("txtSourceDB")->setText("kept.mdb");
    station.click("cmdSource");
    QCOMPARE(station.find<QLineEdit>("txtSourceDB")->text(), QStringLiteral("kept.mdb"));
}

QTEST_MAIN(tst_ConfigurationPages)
#include "tst_ConfigurationPages.moc"
