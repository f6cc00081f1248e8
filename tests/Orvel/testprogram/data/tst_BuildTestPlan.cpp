/*
 * Exercises BuildTestPlan against a fresh station database seeded with four test definitions. It
 * covers creating, copying and deleting plan tables, adding, inserting and deleting steps with
 * renumbering, plan-name validation, and rollback when a statement fails partway. QTest runs init
 * before each test function, so each test gets a new temporary file and a store opened on it, and
 * cleanup destroys the store afterwards. The helpers rows and steps read a plan table back as text
 * for comparison. Several tests close the store, hash the file and reopen it, so they can show
 * byte for byte that a refused or failed action left the file unchanged.
 */
#include "Orvel/testprogram/data/BuildTestPlan.h"
#include "TestFixtures.h"

#include "common/ScriptedDialogs.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

namespace {

// Test 1 is the globals pseudo-test; test 2 has 3 parameters and 1 limit,
// test 3 neither, test 4 one parameter and 2 limits.
const char *definitions = R"(
INSERT INTO "Test Names" VALUES (1, 'Global Parameters', '');
INSERT INTO "Test Names" VALUES (2, 'Alpha', '');
INSERT INTO "Test Names" VALUES (3, 'Bravo', '');
INSERT INTO "Test Names" VALUES (4, 'Charlie', '');
INSERT INTO "Parms Per Test" VALUES (1, 10, 'G1');
INSERT INTO "Parms Per Test" VALUES (1, 11, 'G2');
INSERT INTO "Parms Per Test" VALUES (2, 20, 'p1');
INSERT INTO "Parms Per Test" VALUES (2, 21, 'p2');
INSERT INTO "Parms Per Test" VALUES (2, 22, 'p3');
INSERT INTO "Parms Per Test" VALUES (4, 40, 'x');
INSERT INTO "Specs Per Test" VALUES (2, 30, -1.5, 2.5);
INSERT INTO "Specs Per Test" VALUES (4, 31, 1, 2);
INSERT INTO "Specs Per Test" VALUES (4, 32, 3, 4);
)";

} // namespace

class tst_BuildTestPlan : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addPlanWritesItsGlobals();
    void rowLayout_data();
    void rowLayout();
    void planNames_data();
    void planNames();
    void insertRenumbers();
    void deleteRenumbers();
    void stepZeroIsNoTestStep();
    void failureInTheMiddleChangesNothing_data();
    void failureInTheMiddleChangesNothing();
    void copyKeepsEveryRow();
    void deletePlanDropsAndCompacts();
    void deletePlanWithFailedCompactionStaysUsable();
    void emptyPlanCountsFromStepOne();
    void deletePlanWithoutItsTableIsReported();
    void stepBeyond16BitsIsAnError_data();
    void stepBeyond16BitsIsAnError();

private:
    QStringList rows(const QString &plan);
    QStringList steps(const QString &plan);
    void makePlanWithSteps0To4();

    // Held by pointer so each init can replace it; the previous temporary directory is destroyed
    // along with the old object.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    // Records every dialog the store raised; tests clear it before an action and then inspect
    // asked() for count, title, icon and text.
    ScriptedDialogs m_dialogs;
    // Rebuilt in each init and reset in cleanup, so no store outlives its test.
    std::unique_ptr<BuildTestPlan> m_store;
};

void tst_BuildTestPlan::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = test::makeStationFile(m_dir->filePath("Orvel.mdb"), "app", "Orvel APP");
    {
        // The inner block ends this connection's lifetime before the store under test is built on
        // the same file.
        Database db;
        db.open(m_file);
        db.executeScript(definitions);
    }
    m_dialogs.clear();
    m_store = std::make_unique<BuildTestPlan>(m_dialogs, test::catalogueText);
    // Initialize receives the path with leading and trailing blanks, so every test here runs on a
    // store opened from a padded path.
    m_store->Initialize("  " + m_file + " ");
}

void tst_BuildTestPlan::cleanup() { m_store.reset(); }

QStringList tst_BuildTestPlan::rows(const QString &plan)
{
    // Sorting by step and then rowid keeps the rows of one step in insertion order; each row comes
    // back joined with "|" in column order: step, test, parameter ID, spec ID, parameter value,
    // lower limit, upper limit.
    return test::rowTexts(m_store->database(), "SELECT * FROM " + Database::quoteIdentifier(plan) +
                                                   " ORDER BY \"Test Step\", rowid");
}

// "step:test" for each step, in step order.
QStringList tst_BuildTestPlan::steps(const QString &plan)
{
    QStringList result;
    // DISTINCT collapses the rows of one step into one line, because they all carry the same test
    // ID; for example, test 2 at step 1 writes three rows but yields the single entry "1:2".
    const Database::Rows r = m_store->database().query("SELECT DISTINCT \"Test Step\", \"Test ID\" FROM " +
                                                       Database::quoteIdentifier(plan) + " ORDER BY 1");
    for (const QVariantList &row : r.rows)
        result << row.at(0).toString() + u':' + row.at(1).toString();
    return result;
}

// AddTest appends after the last step, so four calls after the globals at step 0 fill steps 1 to
// 4, with test 2 appearing twice; later tests rely on this exact layout.
void tst_BuildTestPlan::makePlanWithSteps0To4()
{
    m_store->AddTestPlan("Plan A");
    m_store->setCurrentTestPlanName("Plan A");
    for (qint16 test : {2, 3, 4, 2})
        m_store->AddTest(test);
    QCOMPARE(steps("Plan A"), (QStringList{"0:1", "1:2", "2:3", "3:4", "4:2"}));
}

void tst_BuildTestPlan::addPlanWritesItsGlobals()
{
    // The trailing blank here, together with the check below, shows that the current name is
    // stored trimmed and that adding a plan does not change it.
    m_store->setCurrentTestPlanName("Something Else ");
    m_store->AddTestPlan(" Plan A ");
    QCOMPARE(m_store->DelAddFail(), VbFalse);
    QCOMPARE(m_store->Duplicate(), VbFalse);
    QCOMPARE(m_store->CurrentTestPlanName(), QStringLiteral("Something Else"));
    // Each global parameter of test 1 becomes one step-0 row; with no limit to pair it with, it
    // gets spec ID 1 and limits 0.
    QCOMPARE(rows("Plan A"), (QStringList{"0|1|10|1|G1|0|0", "0|1|11|1|G2|0|0"}));
    // A second plan: the index names of the first must not clash.
    m_store->AddTestPlan("Plan B");
    QCOMPARE(m_store->DelAddFail(), VbFalse);
    QVERIFY(m_dialogs.asked().isEmpty());
    // Each plan table gets three indexes, and creating a second plan must not fail on index names
    // already used by the first.
    QCOMPARE(m_store->database().indexes("Plan B").size(), 3);
    const Database::Rows names =
        m_store->database().query("SELECT \"Test Plan\" FROM \"Test Plan Names\" ORDER BY 1");
    QCOMPARE(names.size(), 2);
    // Row 1 of the sorted names is the second plan.
    QCOMPARE(names.value(1, "Test Plan").toString(), QStringLiteral("Plan B"));
    const QList<Database::Column> columns = m_store->database().columns("Plan B");
    QCOMPARE(columns.size(), 7);
    QCOMPARE(columns.at(0).type, QStringLiteral("INTEGER"));
    QCOMPARE(columns.at(4).type, QStringLiteral("TEXT (50)"));
}

void tst_BuildTestPlan::rowLayout_data()
{
    QTest::addColumn<int>("test");
    QTest::addColumn<QStringList>("expected");
    // Parameters and limits are paired in order. Surplus parameters get spec ID 1 and limits 0;
    // surplus limits get parameter ID 1 and value 0. Test 4 thus gives "x" with spec 31 (1 to 2),
    // then parameter 1 with spec 32 (3 to 4). A test with neither, known or not, gets one
    // placeholder row.
    QTest::newRow("3 parameters, 1 limit")
        << 2 << QStringList{"1|2|20|30|p1|-1.5|2.5", "1|2|21|1|p2|0|0", "1|2|22|1|p3|0|0"};
    QTest::newRow("neither") << 3 << QStringList{"1|3|1|1|0|0|0"};
    QTest::newRow("1 parameter, 2 limits") << 4 << QStringList{"1|4|40|31|x|1|2", "1|4|1|32|0|3|4"};
    QTest::newRow("unknown test") << 99 << QStringList{"1|99|1|1|0|0|0"};
}

void tst_BuildTestPlan::rowLayout()
{
    QFETCH(int, test);
    QFETCH(QStringList, expected);
    m_store->AddTestPlan("Plan A");
    m_store->setCurrentTestPlanName("Plan A");
    m_store->AddTest(qint16(test));
    // Prepended in reverse order so that G1 ends up first, as the globals appear at step 0.
    expected.prepend("0|1|11|1|G2|0|0");
    expected.prepend("0|1|10|1|G1|0|0");
    QCOMPARE(rows("Plan A"), expected);
}

void tst_BuildTestPlan::planNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("table"); // empty: no plan made
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<QString>("why"); // part of the message, when refused

    QTest::newRow("quote") << "O'Brien"
                           << "O'Brien" << false << "";
    QTest::newRow("blanks trimmed") << "  Padded  "
                                    << "Padded" << false << "";
    QTest::newRow("25 characters") << QString(25, u'p') << QString(25, u'p') << false << "";
    QTest::newRow("bracket") << "x]y"
                             << "" << false << "holds a \"]\"";
    QTest::newRow("own table") << "Test Names"
                               << "" << false << "own tables";
    QTest::newRow("own table, other case") << "test NAMES"
                                           << "" << false << "own tables";
    QTest::newRow("engine's table") << "sqlite_master"
                                    << "" << false << "sqlite_";
    // Derived index names are longer than any plan name, so none clashes.
    QTest::newRow("old-style index name") << "Reference3_ABC"
                                          << "Reference3_ABC" << false << "";
    // 24 letters plus one character outside the basic plane are 26 UTF-16 units but 25 characters;
    // the plan is accepted, so the 25-character limit counts code points.
    const QString outsideBasicPlane = QString(24, u'p') + QString::fromUcs4(U"\U0001F4F1");
    QTest::newRow("character beyond the basic plane")
        << outsideBasicPlane << outsideBasicPlane << false << "";
    // A high surrogate with no low half is refused with the same message as a control character.
    QTest::newRow("lone surrogate half") << QString(QChar(0xD83D)) + "x"
                                         << "" << false << "control character";
    QTest::newRow("too long") << QString(26, u'p') << "" << false << "longer than 25";
    QTest::newRow("control character") << "a\tb"
                                       << "" << false << "control character";
    // Plan "ABC" already exists in each run, so "abc" and " ABC " count as duplicates: names are
    // compared trimmed and ignoring case.
    QTest::newRow("case duplicate") << "abc"
                                    << "" << true << "";
    QTest::newRow("padded duplicate") << " ABC "
                                      << "" << true << "";
}

void tst_BuildTestPlan::planNames()
{
    QFETCH(QString, name);
    QFETCH(QString, table);
    QFETCH(bool, duplicate);
    QFETCH(QString, why);

    // Closing, hashing and reopening fixes the file's bytes after "ABC" exists, so refused
    // attempts can be compared against them.
    m_store->AddTestPlan("ABC");
    m_store->CloseDb();
    const QByteArray before = test::fileHash(m_file);
    m_store->Initialize(m_file);

    // Each name is tried once through AddTestPlan and once through CopyTestPlan, with the same
    // expectations for both.
    for (int copy = 0; copy < 2; ++copy) {
        m_dialogs.clear();
        // CopyTestPlan copies the current plan, and "ABC" holds only the two global rows, hence
        // the two rows expected in an accepted copy.
        m_store->setCurrentTestPlanName("ABC");
        if (copy)
            m_store->CopyTestPlan(name);
        else
            m_store->AddTestPlan(name);
        QCOMPARE(m_store->Duplicate(), toVbBool(duplicate));
        if (!table.isEmpty()) {
            QCOMPARE(m_store->DelAddFail(), VbFalse);
            QVERIFY(m_dialogs.asked().isEmpty());
            QCOMPARE(rows(table).size(), 2);
            QCOMPARE(m_store->database()
                         .scalar("SELECT count(*) FROM \"Test Plan Names\" WHERE \"Test Plan\" = ?", {table})
                         .toInt(),
                     1);
            // Deleting the accepted plan returns the file to the starting state for the next
            // iteration.
            m_store->DeleteTestPlan(name);
            QCOMPARE(m_store->DelAddFail(), VbFalse);
            QVERIFY(!m_store->database().tableExists(table));
            continue;
        }
        // A refused name raises exactly one error dialog and sets DelAddFail; a duplicate only
        // sets Duplicate and shows nothing.
        if (!duplicate) {
            QCOMPARE(m_store->DelAddFail(), VbTrue);
            QCOMPARE(m_dialogs.asked().size(), 1);
            QVERIFY2(m_dialogs.asked().first().text.startsWith("The following error occurred: "),
                     qPrintable(m_dialogs.asked().first().text));
            QVERIFY2(m_dialogs.asked().first().text.contains(why),
                     qPrintable(m_dialogs.asked().first().text));
            QCOMPARE(m_dialogs.asked().first().title, QStringLiteral("Creating Test Plan Error"));
        } else {
            QVERIFY(m_dialogs.asked().isEmpty());
        }
        m_store->CloseDb();
        // Neither a refusal nor a duplicate may write anything to the file.
        QCOMPARE(test::fileHash(m_file), before);
        m_store->Initialize(m_file);
    }
}

void tst_BuildTestPlan::insertRenumbers()
{
    makePlanWithSteps0To4();
    // Steps 2, 3, 4 move up one, then the new test goes to step 2.
    m_store->InsertTest(2, 3);
    QCOMPARE(steps("Plan A"), (QStringList{"0:1", "1:2", "2:3", "3:3", "4:4", "5:2"}));
    // Test 3 has no parameters or limits, so the inserted step holds a single placeholder row.
    QCOMPARE(rows("Plan A").filter(QRegularExpression("^2\\|")), QStringList{"2|3|1|1|0|0|0"});
    // Beyond the last step: appended.
    m_store->InsertTest(9, 4);
    QCOMPARE(steps("Plan A").last(), QStringLiteral("6:4"));
    m_store->InsertTest(1, 2);
    QCOMPARE(steps("Plan A"), (QStringList{"0:1", "1:2", "2:2", "3:3", "4:3", "5:4", "6:2", "7:4"}));
}

void tst_BuildTestPlan::deleteRenumbers()
{
    makePlanWithSteps0To4();
    m_store->DeleteTest(2);
    // Removing step 2 (test 3) moves steps 3 and 4 down to 2 and 3.
    QCOMPARE(steps("Plan A"), (QStringList{"0:1", "1:2", "2:4", "3:2"}));
    m_store->DeleteTest(9); // no such step: nothing changes
    QCOMPARE(steps("Plan A"), (QStringList{"0:1", "1:2", "2:4", "3:2"}));
    m_store->DeleteTest(3);
    // Step 3 (test 2), then step 1 (test 2), leave only the globals and test 4 renumbered to step
    // 1.
    m_store->DeleteTest(1);
    QCOMPARE(steps("Plan A"), (QStringList{"0:1", "1:4"}));
}

void tst_BuildTestPlan::stepZeroIsNoTestStep()
{
    makePlanWithSteps0To4();
    const QStringList before = rows("Plan A");
    // Step 0 holds the globals, so inserting or deleting there, or at a negative step, throws
    // instead of touching rows.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_store->InsertTest(0, 2));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_store->DeleteTest(0));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_store->DeleteTest(-1));
    QCOMPARE(rows("Plan A"), before);
    // A missing plan table reaches the caller.
    m_store->setCurrentTestPlanName("No Such Plan");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_store->InsertTest(1, 2));
    // The thrown error must not leave a transaction open on the connection.
    QVERIFY(!m_store->database().inTransaction());
}

void tst_BuildTestPlan::failureInTheMiddleChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("failAt"); // counts writing statements of the command
    for (int n = 1; n <= 4; ++n)
        QTest::addRow("insert, statement %d", n) << "insert" << n;
    for (int n = 1; n <= 2; ++n)
        QTest::addRow("delete, statement %d", n) << "delete" << n;
    for (int n = 1; n <= 6; ++n)
        QTest::addRow("add plan, statement %d", n) << "add plan" << n;
    for (int n = 1; n <= 6; ++n)
        QTest::addRow("copy, statement %d", n) << "copy" << n;
}

void tst_BuildTestPlan::failureInTheMiddleChangesNothing()
{
    QFETCH(QString, command);
    QFETCH(int, failAt);
    makePlanWithSteps0To4();
    m_store->CloseDb();
    const QByteArray before = test::fileHash(m_file);
    m_store->Initialize(m_file);
    m_store->setCurrentTestPlanName("Plan A");
    m_dialogs.clear();

    int writes = 0;
    bool failed = false;
    // The hook sees every statement. Reads pass through, and the failAt-th writing statement
    // throws, so each data row breaks the command at a different point.
    m_store->database().setStatementHook([&](const QString &sql) {
        if (sql.startsWith("SELECT"))
            return;
        if (++writes == failAt) {
            failed = true;
            throw DatabaseError(DatabaseError::Injected, "disk I/O error (injected)");
        }
    });
    // InsertTest and DeleteTest let the error reach the caller, while adding and copying report it
    // in a dialog; the catch accepts either path.
    try {
        if (command == "insert")
            m_store->InsertTest(2, 2);
        else if (command == "delete")
            m_store->DeleteTest(2);
        else if (command == "add plan")
            m_store->AddTestPlan("Plan B");
        else
            m_store->CopyTestPlan("Plan B");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.number(), int(DatabaseError::Injected));
    }
    // The hook is cleared before CloseDb so that statements issued on closing are neither counted
    // nor failed.
    m_store->database().setStatementHook({});
    QVERIFY(failed);
    if (command == "add plan" || command == "copy") {
        // The store told the operator and reports the failure.
        QCOMPARE(m_store->DelAddFail(), VbTrue);
        QCOMPARE(m_dialogs.asked().size(), 1);
        QVERIFY(m_dialogs.asked().first().text.endsWith("disk I/O error (injected)"));
    }
    QVERIFY(!m_store->database().inTransaction());
    m_store->CloseDb();
    // An unchanged hash shows that everything written before the failing statement was rolled
    // back.
    QCOMPARE(test::fileHash(m_file), before);
}

void tst_BuildTestPlan::copyKeepsEveryRow()
{
    makePlanWithSteps0To4();
    m_store->CopyTestPlan("Plan C");
    QCOMPARE(m_store->DelAddFail(), VbFalse);
    QCOMPARE(rows("Plan C"), rows("Plan A"));
    // Copying does not switch the current plan to the copy.
    QCOMPARE(m_store->CurrentTestPlanName(), QStringLiteral("Plan A"));
    // "PLAN c" differs from the existing "Plan C" only in case, so it is a duplicate.
    m_store->CopyTestPlan("PLAN c");
    QCOMPARE(m_store->Duplicate(), VbTrue);
}

void tst_BuildTestPlan::deletePlanDropsAndCompacts()
{
    makePlanWithSteps0To4();
    // Forty extra steps enlarge Plan A, so dropping it and compacting must leave the file smaller
    // than sizeBefore.
    for (int i = 0; i < 40; ++i)
        m_store->AddTest(2);
    m_store->AddTestPlan("Keep");
    m_store->CloseDb();
    const qint64 sizeBefore = QFileInfo(m_file).size();
    m_store->Initialize(m_file);

    // The lowercase name still finds "Plan A", since plan names are matched ignoring case.
    m_store->DeleteTestPlan("plan a");
    QCOMPARE(m_store->DelAddFail(), VbFalse);
    QVERIFY(m_dialogs.asked().isEmpty());
    QVERIFY(m_store->database().isOpen());
    QVERIFY(!m_store->database().tableExists("Plan A"));
    QCOMPARE(
        m_store->database().scalar("SELECT group_concat(\"Test Plan\") FROM \"Test Plan Names\"").toString(),
        QStringLiteral("Keep"));
    // Compaction must leave no .bak or .new file beside the database.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("Orvel.bak")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("Orvel.new")));
    QCOMPARE(m_store->database().integrityCheck(), QStringLiteral("ok"));
    QVERIFY(QFileInfo(m_file).size() < sizeBefore);

    // An unknown plan: nothing happens.
    m_store->DeleteTestPlan("Plan Z");
    QCOMPARE(m_store->DelAddFail(), VbFalse);
    QVERIFY(m_dialogs.asked().isEmpty());
    // The store keeps working on the reopened file.
    m_store->setCurrentTestPlanName("Keep");
    m_store->AddTest(3);
    QCOMPARE(steps("Keep"), (QStringList{"0:1", "1:3"}));
}

void tst_BuildTestPlan::deletePlanWithFailedCompactionStaysUsable()
{
    makePlanWithSteps0To4();
    // The fault hook throws only at the Replace step of compaction, after the plan's deletion has
    // been committed.
    m_store->setCompactionFaultHook([](DatabaseCompactor::Step step) {
        if (step == DatabaseCompactor::Step::Replace)
            throw DatabaseError(DatabaseError::Injected, "rename failed (injected)");
    });
    m_store->DeleteTestPlan("Plan A");
    // A failed compaction is shown in a "Database Error" dialog.
    QCOMPARE(m_dialogs.asked().size(), 1);
    QCOMPARE(m_dialogs.asked().first().title, QStringLiteral("Database Error"));
    QCOMPARE(m_dialogs.asked().first().text,
             QStringLiteral("The following error occurred: rename failed (injected)"));
    // The plan is gone (the deletion was committed), the file is open and whole.
    QVERIFY(m_store->database().isOpen());
    QVERIFY(!m_store->database().tableExists("Plan A"));
    QCOMPARE(m_store->database().integrityCheck(), QStringLiteral("ok"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("Orvel.bak")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("Orvel.new")));
}

void tst_BuildTestPlan::emptyPlanCountsFromStepOne()
{
    makePlanWithSteps0To4();
    // ClearTestPlan removes every row, including the globals at step 0.
    m_store->ClearTestPlan();
    QVERIFY(rows("Plan A").isEmpty());
    m_store->AddTest(3);
    // With no rows left, numbering restarts at step 1 and no globals are written back.
    QCOMPARE(steps("Plan A"), QStringList{"1:3"});
    m_store->setCurrentTestPlanName(QString());
    m_store->AddItem(1, 2); // no current plan: nothing happens
    QCOMPARE(steps("Plan A"), QStringList{"1:3"});
}

void tst_BuildTestPlan::deletePlanWithoutItsTableIsReported()
{
    makePlanWithSteps0To4();
    // A name row without a matching table.
    m_store->database().execute("INSERT INTO \"Test Plan Names\" (\"Test Plan\") VALUES ('Ghost')");
    m_store->DeleteTestPlan(" ghost ");
    QCOMPARE(m_store->DelAddFail(), VbTrue);
    QCOMPARE(m_dialogs.asked().size(), 1);
    QCOMPARE(m_dialogs.asked().first().title, QStringLiteral("Delete Test Plan Error"));
    QCOMPARE(m_dialogs.asked().first().icon, Dialogs::Icon::Exclamation);
    const QString text = m_dialogs.asked().first().text;
    // " ghost " is passed, but the message check is case-sensitive and expects the stored spelling
    // "Ghost".
    QVERIFY2(text.startsWith("The following error occurred: ") && text.contains("Ghost"), qPrintable(text));
    // Nothing was deleted: the name row stays for the operator to see, the other plan is untouched.
    QVERIFY(m_store->database().isOpen());
    QCOMPARE(m_store->database()
                 .scalar("SELECT count(*) FROM \"Test Plan Names\" WHERE \"Test Plan\" = 'Ghost'")
                 .toInt(),
             1);
    // Five steps of Plan A remain.
    QCOMPARE(steps("Plan A").size(), 5);
}

void tst_BuildTestPlan::stepBeyond16BitsIsAnError_data()
{
    QTest::addColumn<int>("action"); // 0 add, 1 insert, 2 delete
    QTest::newRow("add") << 0;
    QTest::newRow("insert") << 1;
    QTest::newRow("delete") << 2;
}

void tst_BuildTestPlan::stepBeyond16BitsIsAnError()
{
    QFETCH(int, action);
    {
        // A plan table as another program may have written it, with a step past 32767.
        Database &db = m_store->database();
        // The step column is INTEGER, so values above the 16-bit range can be stored here.
        db.execute("CREATE TABLE \"Wide\" (\"Test Step\" INTEGER, \"Test ID\" LONG, \"Parm ID\" LONG, "
                   "\"Spec ID\" LONG, \"Parm Value\" TEXT (50), \"Spec LL\" DOUBLE, \"Spec UL\" DOUBLE)");
        db.execute("INSERT INTO \"Test Plan Names\" (\"Test Plan\") VALUES ('Wide')");
        db.execute("INSERT INTO \"Wide\" VALUES (1, 2, 20, 30, 'p1', 0, 1)");
        // 40000 is past 32767, the largest qint16.
        db.execute("INSERT INTO \"Wide\" VALUES (40000, 2, 20, 30, 'p1', 0, 1)");
    }
    const QStringList before = rows("Wide");
    m_store->setCurrentTestPlanName("Wide");
    try {
        if (action == 0)
            m_store->AddTest(3);
        else if (action == 1)
            m_store->InsertTest(1, 3);
        else
            m_store->DeleteTest(1);
        // Reached only if the action did not throw.
        QFAIL("a step beyond 16 bits was taken");
    } catch (const AppError &error) {
        // Every action refuses with error number 6, and its description names the offending step,
        // 40000.
        QCOMPARE(error.number(), 6);
        QVERIFY2(error.description().contains("40000"), qPrintable(error.description()));
    }
    // The refusal happens before any row changes.
    QCOMPARE(rows("Wide"), before);
}

QTEST_GUILESS_MAIN(tst_BuildTestPlan)
#include "tst_BuildTestPlan.moc"
