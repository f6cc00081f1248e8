#include "tests/Orvel/testprogram/data/ResultsFixtures.h"
#include "tests/Orvel/testprogram/run/RunRig.h"

#include "Orvel/testprogram/ui/GenericFailStep.h"
#include "Orvel/testprogram/ui/frmGenericFailTest.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/ResultsStore.h"
#include "common/AppError.h"
#include "common/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vesk;

namespace {

// A results-list line as the record writes it; `code` marks a chosen code's line.
struct Line {
    QString title;
    QString measured;
    bool code = false;
    bool operator==(const Line &) const = default;
};

// The dialog over a failure-codes file of its own, with the run state it
// writes kept in plain variables.
struct Rig {
    QTemporaryDir dir;
    Database db;
    ScriptedDialogs dialogs;
    QString phoneESN;
    qint32 failCount = 2;
    VbBool stopRequested = VbFalse;
    QString failedTitle;
    QList<Line> lines;
    std::unique_ptr<frmGenericFailTest> form;

    explicit Rig(const QStringList &codeRows = {QStringLiteral("('No Power', '101')"),
                                                QStringLiteral("('Cracked Display', '102')"),
                                                QStringLiteral("('Keypad Fault', '103')")},
                 FailureCodes::Room codeRoom = {})
    {
        const QString path = dir.filePath(QStringLiteral("FailureCodes.mdb"));
        test::makeStationFile(path, QStringLiteral("failurecodes"), QStringLiteral("ERROR CODES"));
        db.open(path);
        for (const QString &row : codeRows)
            db.execute(QStringLiteral("INSERT INTO \"Failure Codes\" VALUES ") + row);
        form = std::make_unique<frmGenericFailTest>(db, state(codeRoom), dialogs, &test::catalogueText);
    }

    // The run state the record writes, kept in this rig's variables.
    GenericFailRunState state(FailureCodes::Room codeRoom = {})
    {
        return {phoneESN,
                failCount,
                stopRequested,
                [this](const QString &text) { failedTitle = text; },
                [this](const QString &title) {
                    lines.append({title, QString()});
                },
                [this](const QString &description, const QString &code) {
                    lines.append({description, code, true});
                },
                codeRoom};
    }

    // The dialog again, writing into another run state.
    void recordInto(GenericFailRunState runState)
    {
        form = std::make_unique<frmGenericFailTest>(db, std::move(runState), dialogs, &test::catalogueText);
    }

    void load()
    {
        form->Form_Load();
        form->show();
    }

    template <typename T>
    T *control(const char *name) const
    {
        auto *widget = form->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    QListWidget *available() const { return control<QListWidget>("lstAvailFailureCodes"); }
    QListWidget *selected() const { return control<QListWidget>("lstSelectedFailureCodes"); }

    // Chooses the available entry at a row with the add button.
    void choose(int row)
    {
        available()->setCurrentRow(row);
        QTest::mouseClick(control<QToolButton>("cmdFailureAdd"), Qt::LeftButton);
    }
    void fill(const QString &esn, const QString &dateCode, const QString &repairOrder)
    {
        control<QLineEdit>("txtPhoneESN")->setText(esn);
        control<QLineEdit>("txtManufDateCode")->setText(dateCode);
        control<QLineEdit>("txtRepairOrderNo")->setText(repairOrder);
    }
    void done() { QTest::mouseClick(control<QPushButton>("cmdDone"), Qt::LeftButton); }
    QStringList items(QListWidget *list) const
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
};

QString text(int id) { return test::catalogueText(id); }

// The station's own results file, open, as a run stores into it.
struct ResultsFile {
    QTemporaryDir dir;
    DefPublics publics;

    ResultsFile()
    {
        publics.ResultPath = test::makeResultsFile(dir.filePath(QStringLiteral("results.mdb")));
        publics.ResultsDb.open(publics.ResultPath);
    }

    // Saves a run of these lines and serial number; what is stored of each
    // line, in the order written (its title and measured value: whether it
    // is a code's line is not stored, so it is taken from the line written).
    QList<Line> store(const QList<Line> &lines, const QString &esn, Dialogs &dialogs)
    {
        std::unique_ptr<Lexdeck> catalogue = createCatalogue(QStringLiteral("LexdeckProject.Lexdeck"));
        test::FakeRun run;
        run.esn = esn;
        for (const Line &line : lines)
            run.lines.append(line.code ? ResultLine::ofFailureCode(line.title, line.measured)
                                       : ResultLine{line.title, line.measured, {}, {}, {}, 0});
        ResultsStore(publics, *catalogue, dialogs).SaveRunResults(run);
        QList<Line> stored;
        for (const QVariantList &row :
             publics.ResultsDb
                 .query(QStringLiteral("SELECT Title, Measured FROM TestResults WHERE RunID = ? ORDER BY ID"),
                        {publics.LastRecord})
                 .rows)
            stored.append({row.at(0).toString(), row.at(1).toString(), lines.value(stored.size()).code});
        return stored;
    }
};

} // namespace

class tst_frmGenericFailTest : public QObject {
    Q_OBJECT

private slots:
    void loadListsTheCodesByDescriptionWithTheDefaults()
    {
        Rig rig;
        rig.load();
        QCOMPARE(rig.items(rig.available()),
                 (QStringList{QStringLiteral("Cracked Display~102"), QStringLiteral("Keypad Fault~103"),
                              QStringLiteral("No Power~101")}));
        QVERIFY(rig.selected()->count() == 0);
        QCOMPARE(rig.form->windowTitle(), text(20801));
        QCOMPARE(rig.control<QLineEdit>("txtManufDateCode")->text(), text(20810));
        QCOMPARE(rig.control<QLineEdit>("txtRepairOrderNo")->text(), text(20810));
        QCOMPARE(rig.control<QLineEdit>("txtPhoneESN")->text(), QString());
        QVERIFY(!rig.control<QCheckBox>("chkIntermittent")->isChecked());

        // Every load reads the table again and starts a new record.
        rig.fill(QStringLiteral("1A2B"), QStringLiteral("0526"), QStringLiteral("RO-77"));
        rig.control<QCheckBox>("chkIntermittent")->setChecked(true);
        rig.choose(0);
        rig.db.execute(QStringLiteral("DELETE FROM \"Failure Codes\""));
        rig.form->Form_Load();
        QCOMPARE(rig.available()->count(), 0);
        QCOMPARE(rig.selected()->count(), 0);
        QCOMPARE(rig.control<QLineEdit>("txtPhoneESN")->text(), QString());
        QCOMPARE(rig.control<QLineEdit>("txtRepairOrderNo")->text(), text(20810));
        QVERIFY(!rig.control<QCheckBox>("chkIntermittent")->isChecked());
    }

    void loadPassesADatabaseErrorToTheCaller()
    {
        Rig rig;
        rig.db.execute(QStringLiteral("DROP TABLE \"Failure Codes\""));
        QVERIFY_THROWS_EXCEPTION(AppError, rig.form->Form_Load());
    }

    void codesAreAddedAndRemovedWithoutLeavingTheAvailableList()
    {
        Rig rig;
        rig.load();
        rig.choose(0);
        rig.choose(0);
        rig.choose(2);
        QCOMPARE(rig.items(rig.selected()),
                 (QStringList{QStringLiteral("Cracked Display~102"), QStringLiteral("Cracked Display~102"),
                              QStringLiteral("No Power~101")}));
        QCOMPARE(rig.available()->count(), 3);
        QVERIFY(rig.selected()->selectedItems().isEmpty());

        // Removing needs a selected entry; nothing goes back to the available list.
        QTest::mouseClick(rig.control<QToolButton>("cmdFailureRemove"), Qt::LeftButton);
        QCOMPARE(rig.selected()->count(), 3);
        rig.selected()->setCurrentRow(1);
        QTest::mouseClick(rig.control<QToolButton>("cmdFailureRemove"), Qt::LeftButton);
        QCOMPARE(rig.items(rig.selected()),
                 (QStringList{QStringLiteral("Cracked Display~102"), QStringLiteral("No Power~101")}));
        QCOMPARE(rig.available()->count(), 3);

        // The add button needs a selected available entry.
        rig.available()->clearSelection();
        QTest::mouseClick(rig.control<QToolButton>("cmdFailureAdd"), Qt::LeftButton);
        QCOMPARE(rig.selected()->count(), 2);
    }

    void doneWritesTheRecordAndCountsOneFailure()
    {
        Rig rig;
        rig.load();
        rig.fill(QStringLiteral("  1A2B3C4D "), QStringLiteral("0526"), QStringLiteral("RO-77"));
        rig.control<QCheckBox>("chkIntermittent")->setChecked(true);
        rig.choose(0);
        rig.choose(1);
        rig.choose(1);
        rig.done();

        const QList<Line> expected{
            {text(13516), QString()},
            {text(13517) + QStringLiteral("  1A2B3C4D "), QString()},
            {text(13518) + QStringLiteral("0526"), QString()},
            {text(13514) + QStringLiteral("RO-77"), QString()},
            {QStringLiteral("Cracked Display"), QStringLiteral("102"), true},
            {QStringLiteral("Keypad Fault"), QStringLiteral("103"), true},
            {QStringLiteral("Keypad Fault"), QStringLiteral("103"), true},
        };
        QCOMPARE(rig.lines, expected);
        QCOMPARE(rig.phoneESN, QStringLiteral("1A2B3C4D HEX        "));
        QCOMPARE(rig.failCount, 3);
        QCOMPARE(rig.failedTitle, QStringLiteral("Failed= 3"));
        QVERIFY(!fromVbBool(rig.stopRequested));
        QVERIFY(!rig.form->isVisible());
        QCOMPARE(rig.form->result(), int(QDialog::Accepted));
        QVERIFY(rig.dialogs.asked().isEmpty());
    }

    void doneWithTheDefaultsAndOneCode()
    {
        Rig rig;
        rig.load();
        rig.control<QLineEdit>("txtPhoneESN")->setText(QStringLiteral("1234567890123456"));
        rig.choose(2);
        rig.done();
        QCOMPARE(rig.lines.size(), 4);
        QCOMPARE(rig.lines.at(1).title, text(13518) + text(20810));
        QCOMPARE(rig.lines.at(2).title, text(13514) + text(20810));
        // The longest ESN the field takes still keeps " HEX" in its 20 characters.
        QCOMPARE(rig.phoneESN, QStringLiteral("1234567890123456 HEX"));
    }

    // Typing stops at each field's limit: the ESN leaves room for " HEX",
    // every field for its line's words in a stored title. What the results
    // list shows is what the results file keeps.
    void overLongTypingStopsAtEachFieldsLimit()
    {
        ResultsFile results;
        DefPublics &publics = results.publics;
        const FailureCodes::Room room = FailureCodes::Room::in(publics.ResultsDb);
        QCOMPARE(room.description, 40);
        Rig rig({QStringLiteral("('No Power', '101')")}, room);
        rig.load();
        const auto type = [&](const char *field, QChar letter) {
            auto *edit = rig.control<QLineEdit>(field);
            edit->clear();
            QTest::keyClicks(edit, QString(70, letter));
            return edit->text().size();
        };
        QCOMPARE(type("txtPhoneESN", u'e'), 16);
        QCOMPARE(type("txtManufDateCode", u'd'), 40 - text(13518).size());
        QCOMPARE(type("txtRepairOrderNo", u'r'), 40 - text(13514).size());
        rig.choose(0);
        rig.done();
        QCOMPARE(rig.phoneESN, QString(16, u'e') + QStringLiteral(" HEX"));

        QCOMPARE(results.store(rig.lines, rig.phoneESN, rig.dialogs), rig.lines);
        QCOMPARE(publics.ResultsDb.scalar(QStringLiteral("SELECT PhoneSN FROM Summary")).toString(),
                 rig.phoneESN);
    }

    // Codes in a failure-codes file at and beyond what a stored line keeps
    // (the station's results file: 40 characters of a title, 15 of a measured
    // value). One that fits is stored as the form shows it; one that does not
    // is refused when chosen, never stored changed.
    void aCodeIsStoredAsChosenOrRefused_data() { test::addFailureCodesAroundTheLinesRoom(); }

    void aCodeIsStoredAsChosenOrRefused()
    {
        QFETCH(QString, description);
        QFETCH(QString, code);
        QFETCH(bool, kept);

        ResultsFile results;
        const FailureCodes::Room room = FailureCodes::Room::in(results.publics.ResultsDb);
        Rig rig({QStringLiteral("('%1', '%2')").arg(description, code)}, room);
        rig.load();
        const QString shown = rig.items(rig.available()).value(0);
        QCOMPARE(shown, description + u'~' + code);
        rig.fill(QStringLiteral("1A2B"), QStringLiteral("None"), QStringLiteral("None"));
        rig.choose(0);
        rig.done();

        if (kept) {
            QVERIFY(rig.dialogs.asked().isEmpty());
            const QList<Line> stored = results.store(rig.lines, rig.phoneESN, rig.dialogs);
            QCOMPARE(stored, rig.lines);
            QCOMPARE(stored.last(), (Line{description, code, true}));
            return;
        }
        // Told when chosen, naming the entry and the room; then Done finds no code.
        QCOMPARE(rig.dialogs.asked().size(), 2);
        const ScriptedDialogs::Asked &refused = rig.dialogs.asked().first();
        QVERIFY2(refused.text.contains(shown) &&
                     refused.text.contains(QLatin1String("at most 40 characters")) &&
                     refused.text.contains(QLatin1String("at most 15")),
                 qPrintable(refused.text));
        QCOMPARE(refused.title, text(13512));
        QCOMPARE(refused.icon, Dialogs::Icon::Critical);
        QCOMPARE(rig.dialogs.asked().last().text, text(13515));
        QCOMPARE(rig.selected()->count(), 0);
        QVERIFY(rig.lines.isEmpty());

        // The record itself refuses such a code however it is handed over.
        rig.dialogs.clear();
        GenericFailRecord record(rig.state(room), rig.dialogs, &test::catalogueText);
        QVERIFY(!record.Done({QStringLiteral("1A2B"),
                              QStringLiteral("None"),
                              QStringLiteral("None"),
                              false,
                              {QStringLiteral("Fits~1"), shown}}));
        QCOMPARE(rig.dialogs.asked().size(), 1);
        QVERIFY(rig.lines.isEmpty());
        QCOMPARE(rig.failCount, 2);
        QVERIFY(rig.phoneESN.isEmpty());
    }

    // With "Do Not Show Measured Value in Results" ticked, a stored run keeps
    // no measured value of its test steps, and keeps the code of each failure
    // its record names: the code is what the record's line records.
    void aRunWithMeasuredValuesHiddenKeepsItsFailureCodes()
    {
        constexpr int MaxPower = 5;
        constexpr int GenericFailure = 14;
        test::RunRig run;
        run.window.hideMeasured = true;
        run.addPlan(QStringLiteral("Step and record"), {{MaxPower, {}}, {GenericFailure, {}}});
        Rig record;
        run.driver.setGenericFailureStep([&] {
            record.recordInto(GenericFailStep::recordState(run.state));
            record.load();
            record.fill(QStringLiteral("1A2B"), QStringLiteral("None"), QStringLiteral("None"));
            record.choose(2);
            record.choose(0);
            record.done();
        });
        run.run(QStringLiteral("Step and record"));
        QVERIFY2(record.dialogs.asked().isEmpty(), qPrintable(record.dialogs.messages().join(u'\n')));

        Database &results = run.state.ResultsDb;
        const auto count = [&](const QString &where) {
            return results
                .scalar(QStringLiteral("SELECT count(*) FROM TestResults WHERE RunID = ? AND ") + where,
                        {run.state.LastRecord})
                .toInt();
        };
        QCOMPARE(count(QStringLiteral("Pass IS NOT NULL")), 1);
        QCOMPARE(count(QStringLiteral("Pass IS NOT NULL AND Measured IS NULL")), 1);
        QStringList codes;
        for (const QVariantList &row :
             results
                 .query(QStringLiteral("SELECT Title, Measured FROM TestResults WHERE RunID = ? AND Measured "
                                       "IS NOT NULL ORDER BY ID"),
                        {run.state.LastRecord})
                 .rows)
            codes << row.at(0).toString() + u'~' + row.at(1).toString();
        QCOMPARE(codes, (QStringList{QStringLiteral("No Power~101"), QStringLiteral("Cracked Display~102")}));
    }

    void doneRefusesAnIncompleteRecord_data()
    {
        QTest::addColumn<QString>("esn");
        QTest::addColumn<QString>("dateCode");
        QTest::addColumn<QString>("repairOrder");
        QTest::addColumn<bool>("withCode");
        QTest::addColumn<int>("message");

        QTest::newRow("no ESN") << ""
                                << "None"
                                << "None" << true << 13513;
        QTest::newRow("no date code") << "1A2B"
                                      << ""
                                      << "None" << true << 13513;
        QTest::newRow("no repair order") << "1A2B"
                                         << "None"
                                         << "" << true << 13513;
        QTest::newRow("no code") << "1A2B"
                                 << "None"
                                 << "None" << false << 13515;
        QTest::newRow("blanks only, no code") << " "
                                              << " "
                                              << " " << false << 13515;
    }

    void doneRefusesAnIncompleteRecord()
    {
        QFETCH(QString, esn);
        QFETCH(QString, dateCode);
        QFETCH(QString, repairOrder);
        QFETCH(bool, withCode);
        QFETCH(int, message);

        Rig rig;
        rig.load();
        rig.fill(esn, dateCode, repairOrder);
        if (withCode)
            rig.choose(0);
        rig.done();

        QCOMPARE(rig.dialogs.messages(), QStringList{text(message)});
        QCOMPARE(rig.dialogs.asked().first().title, text(13512));
        QCOMPARE(rig.dialogs.asked().first().icon, Dialogs::Icon::Critical);
        QVERIFY(rig.lines.isEmpty());
        QCOMPARE(rig.failCount, 2);
        QVERIFY(rig.phoneESN.isEmpty());
        QVERIFY(rig.form->isVisible());
    }

    void leavingWithoutDoneStopsTheRunAndWritesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "cancel";
        QTest::newRow("window close button") << "close";
        QTest::newRow("Escape key") << "escape";
    }

    void leavingWithoutDoneStopsTheRunAndWritesNothing()
    {
        QFETCH(QString, how);
        Rig rig;
        rig.load();
        rig.fill(QStringLiteral("1A2B"), QStringLiteral("None"), QStringLiteral("None"));
        rig.choose(0);
        if (how == QLatin1String("cancel"))
            QTest::mouseClick(rig.control<QPushButton>("cmdCancel"), Qt::LeftButton);
        else if (how == QLatin1String("close"))
            rig.form->close();
        else
            QTest::keyClick(rig.form.get(), Qt::Key_Escape);

        QVERIFY(!rig.form->isVisible());
        QVERIFY(fromVbBool(rig.stopRequested));
        QVERIFY(rig.lines.isEmpty());
        QCOMPARE(rig.failCount, 2);
        QVERIFY(rig.failedTitle.isEmpty());
    }

    void theLanguageFontReachesTheControls()
    {
        Rig rig;
        frmGenericFailTest form(rig.db, rig.state(), rig.dialogs, test::koreanCatalogueText);
        form.Form_Load();
        for (const char *name : {"lblGenericFailureInfo_2", "chkIntermittent", "txtPhoneESN",
                                 "lstSelectedFailureCodes", "cmdDone"}) {
            const QFont font = form.findChild<QWidget *>(QLatin1String(name))->font();
            QCOMPARE(font.family(), QStringLiteral("Gulim"));
            QCOMPARE(font.pointSize(), 9);
        }
    }
};

QTEST_MAIN(tst_frmGenericFailTest)
#include "tst_frmGenericFailTest.moc"
