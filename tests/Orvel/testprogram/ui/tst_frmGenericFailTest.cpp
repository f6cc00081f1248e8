#include "tests/Orvel/testprogram/data/ResultsFixtures.h"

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

struct Line {
    QString title;
    QString measured;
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
                 std::optional<int> titleWidth = std::nullopt)
    {
        const QString path = dir.filePath(QStringLiteral("FailureCodes.mdb"));
        test::makeStationFile(path, QStringLiteral("failurecodes"), QStringLiteral("ERROR CODES"));
        db.open(path);
        for (const QString &row : codeRows)
            db.execute(QStringLiteral("INSERT INTO \"Failure Codes\" VALUES ") + row);
        GenericFailRunState state{phoneESN,
                                  failCount,
                                  stopRequested,
                                  [this](const QString &text) { failedTitle = text; },
                                  [this](const QString &title, const QString &measured) {
                                      lines.append({title, measured});
                                  },
                                  titleWidth};
        form = std::make_unique<frmGenericFailTest>(db, std::move(state), dialogs, &test::catalogueText);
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
            {QStringLiteral("Cracked Display"), QStringLiteral("102")},
            {QStringLiteral("Keypad Fault"), QStringLiteral("103")},
            {QStringLiteral("Keypad Fault"), QStringLiteral("103")},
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
        QTemporaryDir dir;
        DefPublics publics;
        publics.ResultPath = test::makeResultsFile(dir.filePath(QStringLiteral("results.mdb")));
        publics.ResultsDb.open(publics.ResultPath);
        const std::optional<int> titleWidth = ResultsStore::titleWidth(publics.ResultsDb);
        QCOMPARE(titleWidth, 40);
        Rig rig({QStringLiteral("('No Power', '101')")}, titleWidth);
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

        std::unique_ptr<Lexdeck> catalogue = createCatalogue(QStringLiteral("LexdeckProject.Lexdeck"));
        test::FakeRun run;
        run.esn = rig.phoneESN;
        for (const Line &line : std::as_const(rig.lines))
            run.lines.append({line.title, line.measured, {}, {}, {}, 0});
        ResultsStore(publics, *catalogue, rig.dialogs).SaveRunResults(run);
        QList<Line> stored;
        for (const QVariantList &row :
             publics.ResultsDb.query(QStringLiteral("SELECT Title, Measured FROM TestResults ORDER BY ID"))
                 .rows)
            stored.append({row.at(0).toString(), row.at(1).toString()});
        QCOMPARE(stored, rig.lines);
        QCOMPARE(publics.ResultsDb.scalar(QStringLiteral("SELECT PhoneSN FROM Summary")).toString(),
                 rig.phoneESN);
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
        GenericFailRunState state{rig.phoneESN,
                                  rig.failCount,
                                  rig.stopRequested,
                                  [](const QString &) {},
                                  [](const QString &, const QString &) {},
                                  std::nullopt};
        frmGenericFailTest form(rig.db, std::move(state), rig.dialogs, test::koreanCatalogueText);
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
