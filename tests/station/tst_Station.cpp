/*
 * Checks the station files that the generator builds, and how a second generation treats files
 * that already exist. Most tests open the five built databases read-only through `Database` and
 * check their identity, plans, parameters, result titles and empty results store, using the helper
 * queries below. One test opens a copied station through `DatabaseOpener` with scripted dialogs
 * and checks that nothing is asked. The regeneration tests generate into a temporary folder,
 * change or damage one file, then generate again and compare the bytes, the report lines and the
 * warnings.
 */
#include "station/StationGenerator.h"

#include "Orvel/testprogram/data/DatabaseOpener.h"
#include "Orvel/testprogram/data/Recordset.h"
#include "Orvel/testprogram/run/RunDriver.h"

#include "common/ScriptedDialogs.h"
#include "tests/common/CatalogueText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vesk;
using vesk::test::catalogueText;

namespace {

// Every test that only reads uses this folder in read-only mode; tests that write work on a copy
// or on a fresh generation in a temporary folder.
const QString built = QStringLiteral(VESK_BUILT_STATION);

// Collects the first selected column of every row as an int, so duplicate values collapse into one
// entry. Both names are quoted because the table and column names contain spaces.
QSet<int> ids(Database &db, const QString &table, const QString &column)
{
    QSet<int> result;
    for (const QVariantList &row :
         db.query("SELECT " + Database::quoteIdentifier(column) + " FROM " + Database::quoteIdentifier(table))
             .rows)
        result.insert(row.first().toInt());
    return result;
}

// The plans of the application file.
QStringList planNames(Database &db)
{
    QStringList names;
    for (const QVariantList &row : db.query("SELECT \"Test Plan\" FROM \"Test Plan Names\"").rows)
        names << row.first().toString();
    return names;
}

// The test of each step of `plan` in order (the globals of step 0 left
// out), by its name trimmed.
QStringList planStepNames(Database &db, const QString &plan)
{
    QStringList names;
    // DISTINCT folds the several rows a step can have (one per parameter) into one name per step.
    // Names are trimmed so they compare equal to the trimmed catalogue text used by the callers.
    for (const QVariantList &step :
         db.query("SELECT DISTINCT p.\"Test Step\", n.\"Test Name\" FROM " + Database::quoteIdentifier(plan) +
                  " p INNER JOIN \"Test Names\" n ON n.\"Test ID\" = p.\"Test ID\" WHERE p.\"Test Step\" > 0 "
                  "ORDER BY p.\"Test Step\"")
             .rows)
        names << step.at(1).toString().trimmed();
    return names;
}

// Copies only the `*.mdb` files of the two folders; `mkpath` runs first because `QFile::copy` does
// not create the target folder.
void copyStation(const QString &from, const QString &to)
{
    // The copy is made before anything opens it, so the built station itself is never written.
    for (const QString &folder : QStringList{"TestData", "Results"}) {
        QDir().mkpath(to + "/" + folder);
        for (const QString &file : QDir(from + "/" + folder).entryList({"*.mdb"}, QDir::Files))
            QVERIFY(QFile::copy(from + "/" + folder + "/" + file, to + "/" + folder + "/" + file));
    }
}

} // namespace

class tst_Station : public QObject {
    Q_OBJECT

private slots:
    void filesAreWholeAndIdentified_data();
    void filesAreWholeAndIdentified();
    void plansReadBackStepByStep();
    void parametersCoverEveryType();
    void demonstrationPlansShowTheRunsFeatures();
    void everyStepThatRecordsAResultHasItsTitle();
    void rateSetIsAGlobalOfEveryPlan();
    void resultsStoreIsEmpty();
    void theProgramOpensItWithoutAQuestion();
    void regeneratingKeepsStoredRuns();
    void regeneratingNeverReplacesAnExistingFile_data();
    void regeneratingNeverReplacesAnExistingFile();
};

void tst_Station::filesAreWholeAndIdentified_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("identity");
    // Each row pairs a built file with the `DBName` its single `DatabaseID` row must carry.
    QTest::newRow("application") << "TestData/Orvel.mdb"
                                 << "Orvel APP";
    QTest::newRow("results") << "Results/results.mdb"
                             << "TEST RESULTS";
    QTest::newRow("path loss") << "TestData/pathloss.mdb"
                               << "PATH LOSS";
    QTest::newRow("results information") << "Results/ResultsInfo.mdb"
                                         << "RESULTS INFORMATION";
    QTest::newRow("failure codes") << "TestData/FailureCodes.mdb"
                                   << "ERROR CODES";
}

void tst_Station::filesAreWholeAndIdentified()
{
    QFETCH(QString, file);
    QFETCH(QString, identity);
    Database db;
    db.open(built + "/" + file, Database::Mode::ReadOnly);
    // The built file must pass the database's own integrity check before its contents are trusted
    // by the later checks.
    QCOMPARE(db.integrityCheck(), QStringLiteral("ok"));
    const Database::Rows rows = db.query("SELECT DBName, DBVersion FROM DatabaseID");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.value(0, "DBName").toString(), identity);
    // Only the presence of a version is required, not a particular value.
    QVERIFY(!rows.value(0, "DBVersion").toString().isEmpty());
}

void tst_Station::plansReadBackStepByStep()
{
    Database db;
    db.open(built + "/TestData/Orvel.mdb", Database::Mode::ReadOnly);
    // Sets of every known test, parameter and spec id; the plan rows below must refer only to
    // these.
    const QSet<int> tests = ids(db, "Test Names", "Test ID");
    const QSet<int> parms = ids(db, "Parm Names", "Parm ID");
    const QSet<int> specs = ids(db, "Spec Names", "Spec ID");
    const QStringList plans = planNames(db);
    // At least two plans, so a loop over plans that finds none cannot pass.
    QVERIFY(plans.size() >= 2);
    for (const QString &name : plans) {
        QVERIFY2(db.tableExists(name), qPrintable(name));
        // Each plan table carries exactly three indexes.
        QCOMPARE(db.indexes(name).size(), 3);
        const QString table = Database::quoteIdentifier(name);
        // Step 0 holds the globals; steps 1..n follow without a gap, each one test.
        QCOMPARE(db.scalar("SELECT min(\"Test Step\") FROM " + table).toInt(), 0);
        // Step 0 may hold only rows whose test id is 1, the row kind that carries the globals.
        QCOMPARE(db.scalar("SELECT count(*) FROM " + table + " WHERE \"Test Step\" = 0 AND \"Test ID\" <> 1")
                     .toInt(),
                 0);
        const int last = db.scalar("SELECT max(\"Test Step\") FROM " + table).toInt();
        QVERIFY(last >= 1);
        Recordset rs = Recordset::openQuery(db, "SELECT DISTINCT \"Test Step\", \"Test ID\" FROM " + table);
        // One distinct (step, test) pair per step from 0 to `last`. With every step 1..last found
        // below, each step has exactly one test: for `last` = 4 there must be five pairs, and a
        // step with two tests would make six.
        QCOMPARE(rs.recordCount(), last + 1);
        for (int step = 1; step <= last; ++step)
            QVERIFY2(rs.findFirst("Test Step", step), qPrintable(QString("%1 step %2").arg(name).arg(step)));
        for (const QVariantList &row :
             db.query("SELECT \"Test ID\", \"Parm ID\", \"Spec ID\" FROM " + table).rows) {
            QVERIFY(tests.contains(row.at(0).toInt()));
            QVERIFY(parms.contains(row.at(1).toInt()));
            QVERIFY(specs.contains(row.at(2).toInt()));
        }
    }
}

void tst_Station::parametersCoverEveryType()
{
    Database db;
    db.open(built + "/TestData/Orvel.mdb", Database::Mode::ReadOnly);
    QSet<QString> types;
    const Database::Rows parms =
        db.query("SELECT \"Parm ID\", \"Parm Type\", \"Parm Info\", \"Code Parm Info\" "
                 "FROM \"Parm Names\" WHERE \"Parm ID\" > 1");
    for (const QVariantList &row : parms.rows) {
        const QString type = row.at(1).toString();
        types.insert(type);
        // Only list parameters, type "2", get the entry and code checks; every type still counts
        // toward the set compared at the end.
        if (type != "2")
            continue;
        // A list: display entries from the catalogue, paired with their codes.
        const QStringList shown = row.at(2).toString().split(',');
        const QStringList codes = row.at(3).toString().split(',');
        // The shown entries and the codes are parallel lists, so their counts must match.
        QCOMPARE(shown.size(), codes.size());
        for (const QString &entry : shown) {
            QVERIFY2(entry.startsWith("r$"), qPrintable(entry));
            // Each entry is "r$" followed by a catalogue number, which must resolve to non-empty
            // text.
            QVERIFY(!catalogueText(entry.mid(2).toInt()).isEmpty());
        }
        // Every stored value of the list, in a default or a plan, is one of its codes.
        for (const QString &plan : planNames(db)) {
            for (const QVariantList &value :
                 db.query("SELECT \"Parm Value\" FROM " + Database::quoteIdentifier(plan) +
                              " WHERE \"Parm ID\" = ?",
                          {row.at(0)})
                     .rows)
                QVERIFY2(codes.contains(value.first().toString()), qPrintable(value.first().toString()));
        }
    }
    // Every type from "1" to "7" appears at least once, and no other type does.
    QCOMPARE(types, (QSet<QString>{"1", "2", "3", "4", "5", "6", "7"}));
}

void tst_Station::demonstrationPlansShowTheRunsFeatures()
{
    Database db;
    db.open(built + "/TestData/Orvel.mdb", Database::Mode::ReadOnly);
    QSet<QString> seen;
    // The catalogue text compared with step names to spot the generic failure test.
    const QString genericFailure = catalogueText(13228).trimmed();
    for (const QString &plan : planNames(db)) {
        const QStringList steps = planStepNames(db, plan);
        for (const QString &name : steps) {
            // "Change Chan For" is tested first because any name containing it also contains
            // "Change Chan"; in the other order every range step would count as a list.
            if (name.contains("Change Chan For"))
                seen.insert("range");
            else if (name.contains("Change Chan"))
                seen.insert("list");
            if (name.contains("Change Global Param") || name.contains("Handoff"))
                seen.insert("loop end");
            // The generic failure only counts in a plan made of that single step.
            if (name == genericFailure && steps.size() == 1)
                seen.insert("generic failure");
        }
        // A plan shows its globals when step 0 sets more than five parameters besides id 1.
        if (db.scalar("SELECT count(*) FROM " + Database::quoteIdentifier(plan) +
                      " WHERE \"Test Step\" = 0 AND \"Parm ID\" > 1")
                .toInt() > 5)
            seen.insert("globals");
    }
    // Each feature must appear in some plan; one plan need not show them all.
    QCOMPARE(seen, (QSet<QString>{"range", "list", "loop end", "generic failure", "globals"}));
}

// Outside a demonstration a run looks up the title of every result it
// records in the results information; one it does not find stops the run at
// a box and stores a row without a title.
void tst_Station::everyStepThatRecordsAResultHasItsTitle()
{
    Database app;
    app.open(built + "/TestData/Orvel.mdb", Database::Mode::ReadOnly);
    Database info;
    info.open(built + "/Results/ResultsInfo.mdb", Database::Mode::ReadOnly);
    const QString genericFailure = catalogueText(13228).trimmed();
    int looked = 0;
    for (const QString &plan : planNames(app)) {
        for (const QString &name : planStepNames(app, plan)) {
            // Channel steps record nothing; the generic failure test records
            // its own lines.
            const RunDriver::StepKind kind = RunDriver::classifyStep(name);
            if (kind == RunDriver::StepKind::ListChannel || kind == RunDriver::StepKind::RangeChannel ||
                name == genericFailure)
                continue;
            const QString title =
                info.scalar("SELECT \"Test Title\" FROM \"Results Info\" WHERE \"Code Test Title\" = ?",
                            {name})
                    .toString();
            // A title made only of spaces counts as missing.
            QVERIFY2(!title.trimmed().isEmpty(), qPrintable(plan + ": " + name));
            ++looked;
        }
    }
    // At least ten lookups, so a plan set that skips nearly every step cannot pass.
    QVERIFY(looked >= 10);
}

// The protocols with two rate sets read "Rate Set Selection"; every plan
// has it among its globals, at the first rate set.
void tst_Station::rateSetIsAGlobalOfEveryPlan()
{
    Database db;
    db.open(built + "/TestData/Orvel.mdb", Database::Mode::ReadOnly);
    const Database::Rows parm =
        db.query("SELECT \"Parm ID\", \"Parm Type\", \"Parm Info\" FROM \"Parm Names\" "
                 "WHERE \"Code Name\" = 'Rate Set Selection'");
    // Exactly one parameter has this code name.
    QCOMPARE(parm.size(), 1);
    QCOMPARE(parm.rows.first().at(1).toString(), QStringLiteral("6"));
    // Its type is "6" and its choices are stored as "9600,14400"; the first choice, 9600, is the
    // value checked in each plan below.
    QCOMPARE(parm.rows.first().at(2).toString(), QStringLiteral("9600,14400"));
    for (const QString &plan : planNames(db))
        QCOMPARE(db.scalar("SELECT \"Parm Value\" FROM " + Database::quoteIdentifier(plan) +
                               " WHERE \"Test Step\" = 0 AND \"Parm ID\" = ?",
                           {parm.rows.first().at(0)})
                     .toString(),
                 QStringLiteral("9600"));
}

void tst_Station::resultsStoreIsEmpty()
{
    Database db;
    db.open(built + "/Results/results.mdb", Database::Mode::ReadOnly);
    // Both result tables start with no rows.
    QCOMPARE(db.scalar("SELECT count(*) FROM Summary").toInt(), 0);
    QCOMPARE(db.scalar("SELECT count(*) FROM TestResults").toInt(), 0);
    const Database::Rows config = db.query("SELECT LastRecord, FirstRecord, MaxRecords FROM Configuration");
    QCOMPARE(config.size(), 1);
    // The single configuration row caps the store at 1000 records.
    QCOMPARE(config.value(0, "MaxRecords").toInt(), 1000);
    // The first column of `TestResults` is `ID`.
    QCOMPARE(db.columns("TestResults").first().name, QStringLiteral("ID"));
}

void tst_Station::theProgramOpensItWithoutAQuestion()
{
    QTemporaryDir dir;
    // A copy is used because the opener may write to the files it opens.
    copyStation(built, dir.path());
    DefPublics publics;
    publics.Catalogue = catalogueText;
    // The scripted dialogs record every question they are asked, so an empty record proves the
    // opener asked nothing.
    ScriptedDialogs dialogs;
    DatabaseOpener opener(publics, dialogs, "Orvel", dir.path());
    // The opener finds every database under the copied folder.
    QCOMPARE(opener.OpenAll(), DatabaseOpener::Outcome::Found);
    QVERIFY(dialogs.asked().isEmpty());
    // An empty results store gives a last record of 0.
    QCOMPARE(publics.LastRecord, 0);
    QCOMPARE(opener.SetAppTitle(), QStringLiteral("VeSK- Orvel CDMA Service Station"));
}

void tst_Station::regeneratingKeepsStoredRuns()
{
    QTemporaryDir dir;
    StationGenerator first(VESK_STATION_DIR, dir.path());
    // The first generation makes the files; the second must find them already there.
    first.generate();
    {
        Database results;
        results.open(dir.filePath("Results/results.mdb"));
        // A change that regeneration would lose if it rebuilt the results store.
        results.execute("UPDATE Configuration SET LastRecord = 3");
    }
    StationGenerator again(VESK_STATION_DIR, dir.path());
    again.generate();
    // The report names the results file as kept, and the stored value still reads 3.
    QVERIFY(again.report().contains("kept " + dir.filePath("Results/results.mdb")));
    Database results;
    results.open(dir.filePath("Results/results.mdb"), Database::Mode::ReadOnly);
    QCOMPARE(results.scalar("SELECT LastRecord FROM Configuration").toInt(), 3);
    // Nothing but the five files is left behind.
    QCOMPARE(QDir(dir.filePath("TestData")).entryList(QDir::Files).size(), 3);
    QCOMPARE(QDir(dir.filePath("Results")).entryList(QDir::Files).size(), 2);
}

void tst_Station::regeneratingNeverReplacesAnExistingFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("state");
    // Each row gives the file to alter, how to alter it, and whether regeneration should still
    // judge the file whole.
    QTest::addColumn<bool>("whole");
    const QString results = QStringLiteral("Results/results.mdb");
    QTest::newRow("results whole") << results << "whole" << true;
    QTest::newRow("results busy") << results << "busy" << false;
    QTest::newRow("results index damaged") << results << "index damaged" << false;
    QTest::newRow("results not SQLite") << results << "not SQLite" << false;
    QTest::newRow("results wrong identity") << results << "wrong identity" << false;
    QTest::newRow("application wrong identity") << "TestData/Orvel.mdb"
                                                << "wrong identity" << false;
    QTest::newRow("path loss not SQLite") << "TestData/pathloss.mdb"
                                          << "not SQLite" << false;
    QTest::newRow("failure codes whole") << "TestData/FailureCodes.mdb"
                                         << "whole" << true;
}

void tst_Station::regeneratingNeverReplacesAnExistingFile()
{
    QFETCH(QString, file);
    QFETCH(QString, state);
    QFETCH(bool, whole);
    QTemporaryDir dir;
    StationGenerator(VESK_STATION_DIR, dir.path()).generate();
    const QString path = dir.filePath(file);
    {
        Database db;
        // Opened writable, unlike in the read-only tests above.
        db.open(path);
        // A stored run, or a user's own row: what must never be lost.
        if (file.startsWith("Results/results"))
            db.execute("INSERT INTO TestResults (RunID, Title, TitleType) VALUES (1, 'kept', 5)");
        else
            db.execute("CREATE TABLE \"User Notes\" (\"Note\" TEXT (50))");
        // A changed `DBName` no longer matches the identity expected for this file.
        if (state == "wrong identity")
            db.execute("UPDATE DatabaseID SET DBName = 'SOMETHING ELSE'");
        if (state == "index damaged") {
            // Writable schema allows the stored index definition to be rewritten to index a
            // different column than the one the index's name refers to.
            db.execute("PRAGMA writable_schema = ON");
            db.execute("UPDATE sqlite_master SET sql = 'CREATE INDEX RunID_TestResults ON TestResults "
                       "(TitleType)' WHERE name = 'RunID_TestResults'");
        }
    }
    // Runs after the connection has closed, replacing the whole file with bytes that are not a
    // database.
    if (state == "not SQLite") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Standard Jet DB, a user's old file");
    }
    // The whole file as bytes, or empty if it cannot be opened.
    auto content = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A second connection that holds the file's write lock: the check cannot read it.
    Database holder;
    // The holder keeps its exclusive transaction open through the regeneration below.
    if (state == "busy") {
        holder.open(path);
        holder.execute("BEGIN EXCLUSIVE");
    }
    // Taken after every change, so the comparison shows that regeneration wrote nothing at all.
    const QByteArray before = content();

    StationGenerator again(VESK_STATION_DIR, dir.path());
    again.generate();

    // The bytes are unchanged in every state, whether the file was whole or not.
    QCOMPARE(content(), before);
    // A whole file is reported as kept; any other is reported as left and gives exactly one
    // warning that names its path.
    QCOMPARE(again.report().contains("kept " + path), whole);
    QCOMPARE(again.report().contains("left " + path), !whole);
    QCOMPARE(again.warnings().size(), whole ? 0 : 1);
    if (!whole)
        QVERIFY2(again.warnings().first().startsWith(path + " was left as it is because "),
                 qPrintable(again.warnings().first()));
    // Every other file was whole, so it was kept too.
    QCOMPARE(again.report().filter("kept ").size(), whole ? 5 : 4);
    QCOMPARE(again.report().filter("made ").size(), 0);
}

QTEST_GUILESS_MAIN(tst_Station)
#include "tst_Station.moc"
