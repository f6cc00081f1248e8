#include "MergeFixtures.h"
#include "Orvel/testprogram/data/MergeAppDB.h"

#include "Orvel/testprogram/data/MergeLog.h"
#include "common/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

namespace {

const QStringList globalsAndMaxPower{"0,1,2,1,384,0,0", "1,5,3,2,10,20,30", "1,5,4,1,Yes,0,0"};
const QStringList receiverPlan{"0,1,2,1,384,0,0", "1,7,3,3,-104,0,0.5", "1,7,5,1,2,0,0", "1,7,6,1,1,0,0"};

QStringList with(QStringList rows, const QStringList &more)
{
    rows += more;
    return rows;
}

} // namespace

class tst_MergeAppDB : public QObject {
    Q_OBJECT

private slots:
    void init();
    void newPlanCopiedIdenticalPlanUntouched();
    void equalPlansStoredDifferentlyAreLeftAlone_data();
    void equalPlansStoredDifferentlyAreLeftAlone();
    void duplicateAnswer_data();
    void duplicateAnswer();
    void stepListsStopAtFirstGap();
    void failureLeavesTargetAsItWas_data();
    void failureLeavesTargetAsItWas();
    void identity_data();
    void identity();
    void sameFileRefused_data();
    void sameFileRefused();
    void committedMergeSurvivesFailedCompaction();
    void secondMergeInsideFirstIsRefused();
    void logMatchesGoldenFile();
    void plansTheSourceCannotGiveAreSkippedAndLogged();
    void namesCannotForgeTheLog_data();
    void namesCannotForgeTheLog();

private:
    MergeAppDB::Outcome merge(const QString &source = {});
    QStringList targetFolder() const;
    QString readLog() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_target;
    QString m_source;
    ScriptedDialogs m_dialogs;
    test::ScriptedChooser m_chooser;
    test::RecordingProgress m_progress;
    std::unique_ptr<MergeAppDB> m_merge;
};

void tst_MergeAppDB::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_target = test::makeAppFile(m_dir->filePath("TestData/Orvel.mdb"));
    m_source = test::makeAppFile(m_dir->filePath("Source/Source.mdb"));
    test::addPlan(m_target, "Same", globalsAndMaxPower);
    test::addPlan(m_source, "Same", globalsAndMaxPower);
    m_dialogs.clear();
    m_chooser = {};
    m_merge = std::make_unique<MergeAppDB>(m_dialogs, test::catalogueText);
    m_merge->DupTestPlanForm(&m_chooser);
    m_progress = {};
    m_merge->setProgress(&m_progress);
}

MergeAppDB::Outcome tst_MergeAppDB::merge(const QString &source)
{
    return m_merge->MergeTestPlans(source.isEmpty() ? m_source : source, " " + m_target + " ");
}

QStringList tst_MergeAppDB::targetFolder() const
{
    return QDir(QFileInfo(m_target).absolutePath()).entryList(QDir::Files | QDir::Hidden);
}

QString tst_MergeAppDB::readLog() const
{
    QFile file(MergeLog::pathFor(m_target));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void tst_MergeAppDB::newPlanCopiedIdenticalPlanUntouched()
{
    test::addPlan(m_source, "New", receiverPlan);
    test::addPlan(m_source, "Empty", {});
    const QByteArray sourceBefore = test::dump(m_source);

    QCOMPARE(merge(), MergeAppDB::Outcome::Merged);

    QCOMPARE(test::planText(m_target, "New"), receiverPlan);
    QCOMPARE(test::planText(m_target, "Same"), globalsAndMaxPower);
    Database db;
    db.open(m_target);
    QVERIFY(!db.tableExists("Empty"));
    QCOMPARE(db.scalar("SELECT count(*) FROM \"Test Plan Names\" WHERE \"Test Plan\" = 'New'").toInt(), 1);
    QVERIFY(!db.indexes("New").isEmpty()); // made by the store's rules
    QVERIFY(m_chooser.asked.isEmpty());
    QCOMPARE(m_dialogs.messages(), QStringList{"MERGE SUCCESSFUL!"});
    QCOMPARE(m_merge->DelAddFail(), VbFalse);
    QCOMPARE(targetFolder(), QStringList{"Orvel.mdb"}); // no log, no backup
    QCOMPARE(test::dump(m_source), sourceBefore);
    QCOMPARE(m_dialogs.busyDepth(), 0);
    QCOMPARE(m_progress.texts, QStringList{"Merging Databases.  Please wait. . ."});
    QVERIFY(!m_progress.shown);
}

void tst_MergeAppDB::equalPlansStoredDifferentlyAreLeftAlone_data()
{
    // The source's rows as SQL values, in the order written, into a table
    // whose fields keep whatever they are given; the target holds
    // globalsAndMaxPower as the store writes it.
    QTest::addColumn<QStringList>("sourceRows");
    QTest::addColumn<bool>("asked");

    QTest::newRow("written in another order")
        << QStringList{"1, 5, 4, 1, 'Yes', 0, 0", "1, 5, 3, 2, '10', 20, 30", "0, 1, 2, 1, '384', 0, 0"}
        << false;
    QTest::newRow("numbers held as texts, blanks after them")
        << QStringList{"'1', '5', '4', '1', 'Yes', '0', '0'", "'0 ', '1', '2', '1', '384 ', '0', '0'",
                       "'1', '5', '3', '2', '10', '20', '30'"}
        << false;
    QTest::newRow("whole numbers held as fractions")
        << QStringList{"0.0, 1.0, 2.0, 1.0, 384, 0.0, 0.0", "1.0, 5.0, 3.0, 2.0, 10, 20.0, 30.0",
                       "1.0, 5.0, 4.0, 1.0, 'Yes', 0.0, 0.0"}
        << false;
    QTest::newRow("rows swapped between steps")
        << QStringList{"0, 1, 2, 1, '384', 0, 0", "1, 5, 4, 1, 'Yes', 0, 0", "2, 5, 3, 2, '10', 20, 30"}
        << true;
}

void tst_MergeAppDB::equalPlansStoredDifferentlyAreLeftAlone()
{
    QFETCH(QStringList, sourceRows);
    QFETCH(bool, asked);
    test::addPlan(m_target, "Dup", globalsAndMaxPower);
    {
        Database db;
        db.open(m_source);
        db.execute("CREATE TABLE \"Dup\" (\"Test Step\", \"Test ID\", \"Parm ID\", \"Spec ID\", "
                   "\"Parm Value\", \"Spec LL\", \"Spec UL\")");
        db.execute("INSERT INTO \"Test Plan Names\" (\"Test Plan\") VALUES ('Dup')");
        for (const QString &row : sourceRows)
            db.execute("INSERT INTO \"Dup\" VALUES (" + row + ")");
    }
    const QByteArray before = test::dump(m_target);
    m_chooser.answers.enqueue("Target");

    QCOMPARE(merge(), MergeAppDB::Outcome::Merged);

    QCOMPARE(m_chooser.asked.size(), asked ? 1 : 0);
    if (!asked) {
        QCOMPARE(test::dump(m_target), before);
        QCOMPARE(targetFolder(), QStringList{"Orvel.mdb"}); // nothing logged
    }
}

void tst_MergeAppDB::duplicateAnswer_data()
{
    QTest::addColumn<QStringList>("sourceRows");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<MergeAppDB::Outcome>("outcome");
    QTest::addColumn<bool>("sourceKept");

    const QStringList longer =
        with(globalsAndMaxPower, {"2,7,3,3,-104,0,0.5", "2,7,5,1,2,0,0", "2,7,6,1,1,0,0"});
    const QStringList otherLimit{"0,1,2,1,384,0,0", "1,5,3,2,10,20,31", "1,5,4,1,Yes,0,0"};
    const QString counts = "the record counts are different.";
    const QString record = "at least one record is different.";
    using O = MergeAppDB::Outcome;
    QTest::newRow("more rows, keep source") << longer << "Source" << counts << O::Merged << true;
    QTest::newRow("other limit, keep source") << otherLimit << "Source" << record << O::Merged << true;
    QTest::newRow("keep target") << otherLimit << "Target" << record << O::Merged << false;
    QTest::newRow("cancel") << longer << "Cancel" << counts << O::Cancelled << false;
    QTest::newRow("no answer skips the plan") << otherLimit << "" << record << O::Merged << false;
}

void tst_MergeAppDB::duplicateAnswer()
{
    QFETCH(QStringList, sourceRows);
    QFETCH(QString, answer);
    QFETCH(QString, reason);
    QFETCH(MergeAppDB::Outcome, outcome);
    QFETCH(bool, sourceKept);

    test::addPlan(m_target, "Dup", globalsAndMaxPower);
    test::addPlan(m_source, "dup", sourceRows); // names match without regard to case
    const QByteArray before = test::dump(m_target);
    m_chooser.answers.enqueue(answer);

    QCOMPARE(merge(), outcome);

    QCOMPARE(m_chooser.asked.size(), 1);
    const auto &question = m_chooser.asked.first();
    QCOMPARE(question.caption, QString("Duplicate Test Plan Names - dup"));
    QCOMPARE(question.reason, "The two test plans do not match exactly because " + reason);
    if (sourceKept) {
        QCOMPARE(test::planText(m_target, "dup"), sourceRows);
        Database db;
        db.open(m_target);
        QCOMPARE(db.query("SELECT \"Test Plan\" FROM \"Test Plan Names\" ORDER BY rowid").rows,
                 (QList<QVariantList>{{"Same"}, {"dup"}}));
    } else if (outcome == MergeAppDB::Outcome::Cancelled) {
        QCOMPARE(test::dump(m_target), before);
    } else {
        QCOMPARE(test::planText(m_target, "Dup"), globalsAndMaxPower);
    }
    QCOMPARE(m_dialogs.messages().contains("MERGE SUCCESSFUL!"), outcome == MergeAppDB::Outcome::Merged);
    QCOMPARE(targetFolder(), QStringList{"Orvel.mdb"}); // the compaction left nothing behind
}

void tst_MergeAppDB::stepListsStopAtFirstGap()
{
    test::addPlan(m_target, "Dup",
                  {"0,1,2,1,384,0,0", "1,5,3,2,10,20,30", "2,7,3,3,-104,0,0.5", "4,5,3,2,10,20,30"});
    test::addPlan(m_source, "Dup", {"1,7,3,3,-104,0,0.5", "2,5,3,2,10,20,30"});
    m_chooser.answers.enqueue("Cancel");

    QCOMPARE(merge(), MergeAppDB::Outcome::Cancelled);

    QCOMPARE(m_chooser.asked.size(), 1);
    QCOMPARE(m_chooser.asked.first().sourceSteps, (QStringList{"Receiver Test", "Max Power"}));
    QCOMPARE(m_chooser.asked.first().targetSteps, (QStringList{"Max Power", "Receiver Test"}));
}

void tst_MergeAppDB::failureLeavesTargetAsItWas_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<MergeAppDB::Outcome>("outcome");
    QTest::addColumn<QString>("title"); // of the error message; empty: none
    QTest::addColumn<QString>("logEnd");

    const QString undone =
        "\"The merge was stopped and undone. None of the changes listed above was kept in the "
        "target database.\"\r\n\r\n";
    using O = MergeAppDB::Outcome;
    QTest::newRow("cancel at the second duplicate") << "cancel" << O::Cancelled << "" << undone;
    QTest::newRow("error while conforming") << "conform" << O::Failed << "General Database Error" << undone;
    QTest::newRow("error while replacing a plan")
        << "replace" << O::Failed << "Delete Test Plan Error" << undone;
    QTest::newRow("error while copying a plan") << "copy" << O::Failed << "Create Test Plan Error" << undone;
    QTest::newRow("log cannot be made") << "log" << O::Failed << "Creating Log File Error"
                                        << "";
    QTest::newRow("source without identity row") << "no identity" << O::Failed << "Wrong Database Error"
                                                 << "";
    QTest::newRow("identity refused") << "identity" << O::Failed << "Wrong Database Error"
                                      << "into an older database. Merge aborted.\"\r\n\r\n";
}

void tst_MergeAppDB::failureLeavesTargetAsItWas()
{
    QFETCH(QString, failure);
    QFETCH(MergeAppDB::Outcome, outcome);
    QFETCH(QString, title);
    QFETCH(QString, logEnd);

    // New is copied and conformed (one parameter added, logged) before the
    // duplicates come; the source's Dup1 has a parameter its test lacks.
    test::addPlan(m_source, "New", receiverPlan.mid(0, 3));
    test::addPlan(m_target, "Dup1", globalsAndMaxPower);
    test::addPlan(m_source, "Dup1", with(globalsAndMaxPower, {"2,5,6,2,7,20,30"}));
    test::addPlan(m_target, "Dup2", globalsAndMaxPower);
    test::addPlan(m_source, "Dup2", receiverPlan);
    m_chooser.answers << "Source"
                      << "Cancel";
    if (failure == "replace" || failure == "copy" || failure == "conform") {
        const QString statement = failure == "replace" ? "DROP TABLE"
                                  : failure == "copy"  ? "INSERT INTO main.\"Dup1\""
                                                       : "UPDATE main.\"Dup1\"";
        m_merge->setStatementHook([statement](const QString &sql) {
            if (sql.startsWith(statement))
                throw DatabaseError(DatabaseError::Injected, "Injected failure.");
        });
    } else if (failure == "log") {
        QVERIFY(QDir().mkpath(MergeLog::pathFor(m_target)));
    } else if (failure == "no identity") {
        Database db;
        db.open(m_source);
        db.execute("DELETE FROM DatabaseID");
    } else if (failure == "identity") {
        Database db;
        db.open(m_source);
        db.execute("UPDATE DatabaseID SET DBVersion = '1.01.0000'");
    }
    const QByteArray before = test::dump(m_target);

    QCOMPARE(merge(), outcome);

    QCOMPARE(test::dump(m_target), before);
    if (title.isEmpty()) {
        QVERIFY(m_dialogs.messages().isEmpty());
    } else {
        QCOMPARE(m_dialogs.messages().size(), 1);
        QCOMPARE(m_dialogs.asked().first().title, title);
        QVERIFY(m_dialogs.messages().first().startsWith("The following error occurred: "));
    }
    QStringList files = targetFolder();
    if (!logEnd.isEmpty()) {
        QVERIFY(readLog().endsWith(logEnd));
        QVERIFY(files.removeOne("MergeLogFile.txt"));
    }
    QCOMPARE(files, QStringList{"Orvel.mdb"});
    QCOMPARE(m_merge->DelAddFail(), failure == "replace" || failure == "copy" ? VbTrue : VbFalse);
    QCOMPARE(m_dialogs.busyDepth(), 0);
    QVERIFY(!m_progress.shown);
    // The file is free again for the program's own connection.
    Database db;
    db.open(m_target);
    db.execute("INSERT INTO \"Application Info\" VALUES ('After', 'merge')");
}

void tst_MergeAppDB::identity_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("sourceVersion");
    QTest::addColumn<QString>("targetVersion");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same name and version") << "Orvel APP"
                                           << "1.00.0002"
                                           << "1.00.0002" << true;
    QTest::newRow("newer build of one version") << "Orvel APP"
                                                << "1.00.0003"
                                                << "1.00.0001" << true;
    QTest::newRow("older version") << "Orvel APP"
                                   << "1.00.0009"
                                   << "1.10.0001" << true;
    QTest::newRow("newer version") << "Orvel APP"
                                   << "1.10.0001"
                                   << "1.00.0009" << false;
    QTest::newRow("name differs in case only") << "ORVEL APP"
                                               << "1.00.0002"
                                               << "1.00.0002" << false;
    QTest::newRow("other name") << "Orvel Results"
                                << "1.00.0002"
                                << "1.00.0002" << false;
}

void tst_MergeAppDB::identity()
{
    QFETCH(QString, sourceName);
    QFETCH(QString, sourceVersion);
    QFETCH(QString, targetVersion);
    QFETCH(bool, accepted);

    Database db;
    db.open(m_source);
    db.execute("UPDATE DatabaseID SET DBName = ?, DBVersion = ?", {sourceName, sourceVersion});
    db.close();
    db.open(m_target);
    db.execute("UPDATE DatabaseID SET DBVersion = ?", {targetVersion});
    db.close();
    test::addPlan(m_source, "New", receiverPlan);

    QCOMPARE(merge(), accepted ? MergeAppDB::Outcome::Merged : MergeAppDB::Outcome::Failed);

    if (accepted) {
        QCOMPARE(test::planText(m_target, "New"), receiverPlan);
        return;
    }
    QCOMPARE(m_dialogs.messages(),
             QStringList{
                 "The following error occurred: Database error. Merge aborted. See log file for details."});
    QCOMPARE(
        readLog(),
        QString("\"The internal database names do not match or the source database has a higher revision "
                "number than the target database. Can not merge databases with different internal names or "
                "a newer database into an older database. Merge aborted.\"\r\n\r\n"));
}

void tst_MergeAppDB::sameFileRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("same text") << "same";
    QTest::newRow("other spelling") << "dots";
    QTest::newRow("through a link") << "link";
}

void tst_MergeAppDB::sameFileRefused()
{
    QFETCH(QString, how);
    QString source = m_target;
    if (how == "dots")
        source = m_dir->filePath("Source/../TestData/./Orvel.mdb");
    if (how == "link") {
        source = m_dir->filePath("Source/link.mdb");
        QVERIFY(QFile::link(m_target, source));
    }
    const QByteArray before = test::dump(m_target);

    QCOMPARE(merge(source), MergeAppDB::Outcome::Failed);

    QCOMPARE(m_dialogs.messages(),
             QStringList{"The following error occurred: Invalid Source or Target database path."});
    QCOMPARE(m_dialogs.asked().first().title, QString("Opening Database Error"));
    QCOMPARE(test::dump(m_target), before);
    QCOMPARE(targetFolder(), QStringList{"Orvel.mdb"});
}

void tst_MergeAppDB::committedMergeSurvivesFailedCompaction()
{
    test::addPlan(m_target, "Dup", globalsAndMaxPower);
    test::addPlan(m_source, "Dup", receiverPlan);
    m_chooser.answers.enqueue("Source");
    // A connection left open elsewhere keeps the file from being replaced.
    Database other;
    other.open(m_target);

    QCOMPARE(merge(), MergeAppDB::Outcome::Merged);

    QCOMPARE(m_dialogs.messages().size(), 2);
    QCOMPARE(m_dialogs.asked().at(0).title, QString("Compact Database Error"));
    QCOMPARE(m_dialogs.messages().at(1), QString("MERGE SUCCESSFUL!"));
    QCOMPARE(test::planText(m_target, "Dup"), receiverPlan);
    QCOMPARE(targetFolder(), QStringList{"Orvel.mdb"});
}

void tst_MergeAppDB::secondMergeInsideFirstIsRefused()
{
    test::addPlan(m_target, "Dup", globalsAndMaxPower);
    test::addPlan(m_source, "Dup", receiverPlan);
    std::optional<MergeAppDB::Outcome> inner;
    m_chooser.whileAsked = [&] { inner = merge(); };
    m_chooser.answers.enqueue("Source");

    QCOMPARE(merge(), MergeAppDB::Outcome::Merged);

    QCOMPARE(inner, std::optional(MergeAppDB::Outcome::Failed));
    QCOMPARE(m_chooser.asked.size(), 1);
    QCOMPARE(test::planText(m_target, "Dup"), receiverPlan);
}

// One merge with each kind of entry: names the target cannot take, a copied
// plan with rows removed, emptied and added, and an unknown parameter.
void tst_MergeAppDB::logMatchesGoldenFile()
{
    test::addPlan(
        m_source, "Fixed Up",
        {"N,N,N,N,N,N,N", "0,1,2,1,384,0,0", "1,5,6,3,7,1,2", "1,5,3,2,10,20,30", "2,7,99,3,1,0,0.5"});
    test::addPlan(m_source, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", receiverPlan);
    {
        Database db;
        db.open(m_source);
        db.execute("INSERT INTO \"Test Plan Names\" VALUES ('Test Names')");
    }
    test::addPlan(m_source, "O'Brien", receiverPlan.mid(0, 2));

    QCOMPARE(merge(), MergeAppDB::Outcome::Merged);
    QCOMPARE(m_dialogs.messages(), QStringList{"MERGE SUCCESSFUL!\r\nThe target database file required some "
                                               "modifications. See log file for details."});
    QCOMPARE(m_merge->LogWritten(), VbTrue);

    QFile golden(VESK_MERGE_GOLDEN_DIR "/MergeLogFile.txt");
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(readLog(), QString::fromUtf8(golden.readAll()));
}

// Plans the source lists but cannot give: the others are merged all the same.
void tst_MergeAppDB::plansTheSourceCannotGiveAreSkippedAndLogged()
{
    test::addPlan(m_source, "New", receiverPlan);
    test::addPlan(m_source, "Later", globalsAndMaxPower);
    // A listed name reaches the table the engine finds by it: other ASCII
    // letter case does, another case of other letters does not.
    test::addPlan(m_source, "Ascii Case", receiverPlan);
    test::addPlan(m_source, QStringLiteral("ölplan"), receiverPlan);
    {
        Database db;
        db.open(m_source);
        db.executeScript(
            "INSERT INTO \"Test Plan Names\" VALUES ('Ghost');"
            "INSERT INTO \"Test Plan Names\" VALUES ('Looks Like One');"
            "CREATE VIEW \"Looks Like One\" AS SELECT * FROM \"New\";"
            "INSERT INTO \"Test Plan Names\" VALUES ('Thin');"
            "CREATE TABLE \"Thin\" (\"Test Step\" INTEGER, \"Test ID\" LONG);"
            "INSERT INTO \"Thin\" VALUES (1, 5);"
            "UPDATE \"Test Plan Names\" SET \"Test Plan\" = 'ASCII CASE' "
            "WHERE \"Test Plan\" = 'Ascii Case';"
            "UPDATE \"Test Plan Names\" SET \"Test Plan\" = 'Ölplan' WHERE \"Test Plan\" = 'ölplan';"
            // listed before the plans after it
            "UPDATE \"Test Plan Names\" SET rowid = rowid + 100 WHERE \"Test Plan\" = 'Later';");
    }
    const QByteArray sourceBefore = test::dump(m_source);

    QCOMPARE(merge(), MergeAppDB::Outcome::Merged);

    QCOMPARE(test::planText(m_target, "New"), receiverPlan);
    QCOMPARE(test::planText(m_target, "Later"), globalsAndMaxPower);
    QCOMPARE(test::planText(m_target, "ASCII CASE"), receiverPlan);
    Database db;
    db.open(m_target);
    for (const QString &skipped : {QStringLiteral("Ghost"), QStringLiteral("Looks Like One"),
                                   QStringLiteral("Thin"), QStringLiteral("Ölplan")}) {
        QVERIFY(!db.nameInUse(skipped));
        QCOMPARE(
            db.scalar("SELECT count(*) FROM \"Test Plan Names\" WHERE \"Test Plan\" = ?", {skipped}).toInt(),
            0);
    }
    QCOMPARE(m_dialogs.messages(), QStringList{"MERGE SUCCESSFUL!\r\nThe target database file required some "
                                               "modifications. See log file for details."});
    const QString log = readLog();
    for (const QString &entry :
         {QStringLiteral("\"The 'Ghost' test plan of the source database was not merged: the source database "
                         "has no table of that name.\"\r\n\r\n"),
          QStringLiteral("\"The 'Looks Like One' test plan of the source database was not merged: the source "
                         "database has no table of that name.\"\r\n\r\n"),
          QStringLiteral(
              "\"The 'Ölplan' test plan of the source database was not merged: the source database "
              "has no table of that name.\"\r\n\r\n"),
          QStringLiteral("\"The 'Thin' test plan of the source database was not merged: its table lacks the "
                         "fields Parm ID, Spec ID, Parm Value, Spec LL, Spec UL.\"\r\n\r\n")})
        QVERIFY2(log.contains(entry), qPrintable(log));
    QCOMPARE(test::dump(m_source), sourceBefore);
}

void tst_MergeAppDB::namesCannotForgeTheLog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("line break and a forged entry")
        << QStringLiteral("Evil\r\n\"MERGE SUCCESSFUL")
        << QStringLiteral("Evil<U+000D><U+000A>\"MERGE SUCCESSFUL");
    QTest::newRow("right-to-left override")
        << QStringLiteral("Plan\u202Etxt.exe") << QStringLiteral("Plan<U+202E>txt.exe");
    // A line separator passes the name rules, then fails for want of a table.
    QTest::newRow("line separator") << QStringLiteral("Up\u2028Down") << QStringLiteral("Up<U+2028>Down");
    QTest::newRow("escape sequence") << QStringLiteral("Red\x1b[31m") << QStringLiteral("Red<U+001B>[31m");
}

void tst_MergeAppDB::namesCannotForgeTheLog()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    {
        Database db;
        db.open(m_source);
        db.execute("INSERT INTO \"Test Plan Names\" VALUES (?)", {name});
    }
    test::addPlan(m_source, "New", receiverPlan);

    QCOMPARE(merge(), MergeAppDB::Outcome::Merged);
    QCOMPARE(test::planText(m_target, "New"), receiverPlan);
    const QString log = readLog();
    QVERIFY2(log.contains("\"The '" + shown + "' test plan of the source database was not merged: "),
             qPrintable(log));
    // Every line is a whole entry or empty, and reads left to right.
    for (const QString &line : log.split(QStringLiteral("\r\n")))
        QVERIFY2(line.isEmpty() || (line.startsWith(u'"') && line.endsWith(u'"')), qPrintable(line));
    for (const QChar c : log)
        QVERIFY2(c.category() != QChar::Other_Format && c != u'\x1b' && c != QChar(0x2028) &&
                     (c == u'\r' || c == u'\n' || c.category() != QChar::Other_Control),
                 qPrintable(log));
}

QTEST_GUILESS_MAIN(tst_MergeAppDB)
#include "tst_MergeAppDB.moc"
