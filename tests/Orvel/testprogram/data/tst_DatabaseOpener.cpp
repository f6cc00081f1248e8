#include "Orvel/testprogram/data/DatabaseCompactor.h"
#include "Orvel/testprogram/data/DatabaseOpener.h"
#include "Orvel/testprogram/data/ResultsStore.h"
#include "PermissionsFixture.h"
#include "ResultsFixtures.h"

#include "common/ScriptedDialogs.h"
#include "tests/common/PeerTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace vesk;

class tst_DatabaseOpener : public QObject {
    Q_OBJECT

private slots:
    void init();
    void installRoot_data();
    void installRoot();
    void opensAFreshStationWithoutAQuestion();
    void missingConfiguredFileGoesStraightToTheDialog();
    void pickedFileThatFailsShowsTheEngineError();
    void pickedFileThatFailsCanEndStartUp();
    void wrongIdentityIsRefused_data();
    void wrongIdentityIsRefused();
    void cancelOnTheFirstDialogEndsStartUpCleanly();
    void openersRunTheirUpgrades();
    void unusableFilesAreToldAndLeftAlone_data();
    void unusableFilesAreToldAndLeftAlone();
    void aWriteCutShortIsMendedOnceAccepted_data();
    void aWriteCutShortIsMendedOnceAccepted();
    void aLinkedFileIsJudgedWithItsOwnSideFiles_data();
    void aLinkedFileIsJudgedWithItsOwnSideFiles();
    void aCheckCutShortLeavesNothingAfterTheNextStart_data();
    void aCheckCutShortLeavesNothingAfterTheNextStart();
    void aCompactionCutShortLeavesOnlyAWholeOldCopy_data();
    void aCompactionCutShortLeavesOnlyAWholeOldCopy();
    void aFileWithNothingToApplyIsCheckedItself_data();
    void aFileWithNothingToApplyIsCheckedItself();
    void theCheckRefusesWhatARunsSaveWouldBreak_data();
    void theCheckRefusesWhatARunsSaveWouldBreak();
    void anUpgradeNeverShowsItsWorkTable();
    void appTitle_data();
    void appTitle();

private:
    void makeStation(const QString &root);
    std::unique_ptr<QTemporaryDir> m_dir;
    DefPublics m_publics;
};

namespace {

// The side files the engine keeps beside a database.
const QStringList sideFiles{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// A database file and its side files, each by its content.
QMap<QString, QByteArray> filesOf(const QString &path)
{
    QMap<QString, QByteArray> files;
    for (const QString &side : QStringList{QString()} + sideFiles) {
        if (QFileInfo::exists(path + side))
            files.insert(QFileInfo(path + side).fileName(), test::fileHash(path + side));
    }
    return files;
}

// Leaves at `path` what a program killed while it wrote leaves: "wal" a
// write-ahead log holding the `committed` script, not yet in the file (with
// the log's index, unless "wal-no-index"); "journal" the file part-way
// through a write of the `unfinished` script (after the `committed` one), its
// old pages in a hot journal. The file holds `schema`'s station tables, the
// identity and, for the results, the run numbering (LastRecord 57).
void leaveAWriteCutShort(const QString &path, const QString &schema, const QString &identity,
                         const QString &kind, const QString &committed, const QString &unfinished = QString())
{
    const QString live = path + QStringLiteral(".live");
    test::makeDatabase(live, test::stationSchema(schema));
    Database db;
    db.open(live);
    db.execute("INSERT INTO DatabaseID (DBName, DBVersion) VALUES (?, '1.00.0002')", {identity});
    if (schema == QLatin1String("results"))
        db.execute("INSERT INTO Configuration (LastRecord, FirstRecord, MaxRecords) VALUES (57, 1, 1000)");
    QStringList copied{QString()};
    std::optional<Database::Transaction> cutShort;
    if (kind.startsWith(QLatin1String("wal"))) {
        db.execute("PRAGMA journal_mode = WAL");
        db.execute("PRAGMA wal_autocheckpoint = 0");
        db.executeScript(committed);
        copied << QStringLiteral("-wal");
        if (kind == QLatin1String("wal"))
            copied << QStringLiteral("-shm");
    } else {
        db.executeScript(committed);
        // A small cache spills the changed pages into the file before the end.
        db.execute("PRAGMA cache_size = 10");
        cutShort.emplace(db);
        db.executeScript(unfinished);
        db.execute("CREATE TABLE Bulk (x TEXT)");
        for (int i = 0; i < 3000; ++i)
            db.execute("INSERT INTO Bulk (x) VALUES (?)", {QString(100, QChar(u'a' + i % 26))});
        copied << QStringLiteral("-journal");
    }
    for (const QString &side : copied)
        QVERIFY2(QFile::copy(live + side, path + side), qPrintable(live + side));
}

// A results file (LastRecord 57) beside what the save of run 58 left when it
// was cut short: with "wal" kinds the save committed to the log, with
// "journal" its pages part-way into the file and the old ones in a hot journal.
void leaveASaveCutShort(const QString &file, const QString &kind)
{
    const QString save =
        QStringLiteral("UPDATE Configuration SET LastRecord = 58; INSERT INTO Summary (RunID) VALUES (58)");
    if (kind == QLatin1String("journal"))
        leaveAWriteCutShort(file, "results", "TEST RESULTS", kind, QString(), save);
    else
        leaveAWriteCutShort(file, "results", "TEST RESULTS", kind, save);
}

// The results schema with one change to the definition of one of its tables.
QString resultsTableChanged(const QString &table, const QString &from, const QString &to)
{
    const QRegularExpression definition(QStringLiteral("CREATE TABLE \"%1\"[^;]*").arg(table));
    QString create = definition.match(test::stationSchema(QStringLiteral("results"))).captured(0);
    create.replace(from, to);
    return QStringLiteral("DROP TABLE \"%1\"; ").arg(table) + create;
}

QString summaryChanged(const QString &from, const QString &to)
{
    return resultsTableChanged(QStringLiteral("Summary"), from, to);
}

// Runs statements separated by ";" on a file; a trigger, whose body holds
// semicolons of its own, comes last and runs as one statement.
void changeFile(Database &db, const QString &script)
{
    const qsizetype trigger = script.indexOf("CREATE TRIGGER");
    db.executeScript(script.left(trigger));
    if (trigger >= 0)
        db.execute(script.mid(trigger));
}

// Everything in a folder, hidden files included.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The copies a check of `file` leaves beside it while it runs, with the
// engine's side files of each.
QStringList checkedCopiesOf(const QString &file)
{
    const QFileInfo info(file);
    return QDir(info.path())
        .entryList({u'.' + info.fileName() + QStringLiteral(".*.part*")},
                   QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The argument that makes this program the station killed during its check
// of the results file named next.
constexpr char KilledDuringTheCheck[] = "--killed-during-the-check";

// The station's start, killed as its check of `file` saves its trial run
// (on a copy of the file, where it has one).
int checkUntilKilled(const QString &file)
{
    DefPublics publics;
    publics.Catalogue = test::catalogueText;
    publics.ResultPath = file;
    publics.ResultsDb.setStatementHook([](const QString &sql) {
        if (sql.startsWith(QLatin1String("INSERT INTO \"Summary\"")))
            ::raise(SIGKILL);
    });
    ScriptedDialogs dialogs;
    DatabaseOpener opener(publics, dialogs, "Orvel", QFileInfo(file).path());
    opener.OpenResultsDb();
    return 3; // never came to its trial save
}

// The argument that makes this program a station killed while it compacts
// the results file named next, at the step whose number follows.
constexpr char KilledDuringCompaction[] = "--killed-during-compaction";

int compactUntilKilled(const QString &file, int step)
{
    ScriptedDialogs dialogs;
    Database db;
    db.open(file);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    compactor.setFaultHook([step](DatabaseCompactor::Step at) {
        if (int(at) == step)
            ::raise(SIGKILL);
    });
    compactor.CompactDb(db, file);
    return 3; // never came to the step
}

} // namespace

void tst_DatabaseOpener::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (Database *db : {&m_publics.AppDb, &m_publics.ResultsDb, &m_publics.PathLossDb,
                         &m_publics.ResultsInfoDb, &m_publics.FailureCodesDb})
        db->close();
    m_publics.AppDataPath.clear();
    m_publics.ResultPath.clear();
    m_publics.PathDataPath.clear();
    m_publics.ResultInfoDataPath.clear();
    m_publics.FailureCodesDataPath.clear();
    m_publics.AppDbOpen = m_publics.ResultsDbOpen = m_publics.PathLossDbOpen = m_publics.ResultsInfoDbOpen =
        m_publics.FailureCodesDbOpen = VbFalse;
    m_publics.LastRecord = 0;
    m_publics.Catalogue = test::catalogueText;
}

void tst_DatabaseOpener::makeStation(const QString &root)
{
    QDir(root).mkpath("TestData");
    QDir(root).mkpath("Results");
    test::makeStationFile(root + "/TestData/Orvel.mdb", "app", "Orvel APP");
    test::makeStationFile(root + "/Results/results.mdb", "results", "TEST RESULTS");
    Database results;
    results.open(root + "/Results/results.mdb");
    results.execute("INSERT INTO Configuration (LastRecord, FirstRecord, MaxRecords) VALUES (57, 1, 1000)");
    results.close();
    test::makeStationFile(root + "/TestData/pathloss.mdb", "pathloss", "PATH LOSS");
    test::makeStationFile(root + "/Results/ResultsInfo.mdb", "resultsinfo", "RESULTS INFORMATION");
    test::makeStationFile(root + "/TestData/FailureCodes.mdb", "failurecodes", "ERROR CODES");
}

void tst_DatabaseOpener::installRoot_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("root");
    QTest::newRow("installed") << "/Station/TestProgram"
                               << "/Station/";
    QTest::newRow("any case, deeper") << "/opt/station/testprogram/bin"
                                      << "/opt/station/";
    QTest::newRow("first occurrence") << "/a/TestProgram/b/TESTPROGRAM"
                                      << "/a/";
    // Upper-casing "ß" gives "SS": the cut must still fall before the word.
    QTest::newRow("letters that grow in upper case")
        << QString::fromUtf8("/Straße/TestProgram") << QString::fromUtf8("/Straße/");
    QTest::newRow("a build keeps it beside the program") << "/home/me/vesk/build/bin"
                                                         << "/home/me/vesk/build/bin/";
}

void tst_DatabaseOpener::installRoot()
{
    QFETCH(QString, programDir);
    QFETCH(QString, root);
    QCOMPARE(DatabaseOpener::InstallRoot(programDir), root);
}

void tst_DatabaseOpener::opensAFreshStationWithoutAQuestion()
{
    const QString root = m_dir->filePath("Station");
    makeStation(root);
    QDir().mkpath(root + "/TestProgram");
    ScriptedDialogs dialogs;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", root + "/TestProgram");
    QList<bool> visibility;
    opener.setMainWindowVisibility([&](bool visible) { visibility << visible; });

    QCOMPARE(opener.OpenAll(), DatabaseOpener::Outcome::Found);
    QVERIFY(dialogs.asked().isEmpty());
    QCOMPARE(m_publics.AppDataPath, root + "/TestData/Orvel.mdb");
    QCOMPARE(m_publics.ResultPath, root + "/Results/results.mdb");
    QCOMPARE(m_publics.PathDataPath, root + "/TestData/pathloss.mdb");
    QCOMPARE(m_publics.ResultInfoDataPath, root + "/Results/ResultsInfo.mdb");
    QCOMPARE(m_publics.FailureCodesDataPath, root + "/TestData/FailureCodes.mdb");
    for (VbBool flag : {m_publics.AppDbOpen, m_publics.ResultsDbOpen, m_publics.PathLossDbOpen,
                        m_publics.ResultsInfoDbOpen, m_publics.FailureCodesDbOpen})
        QCOMPARE(flag, VbTrue);
    QVERIFY(m_publics.FailureCodesDb.isOpen());
    QCOMPARE(m_publics.LastRecord, 57);
    QVERIFY(!visibility.contains(false));
}

void tst_DatabaseOpener::missingConfiguredFileGoesStraightToTheDialog()
{
    makeStation(m_dir->path());
    ScriptedDialogs dialogs;
    dialogs.answerFile(m_dir->filePath("Results/results.mdb"));
    m_publics.ResultPath = m_dir->filePath("gone/results.mdb");
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());

    QCOMPARE(opener.OpenResultsDb(), DatabaseOpener::Outcome::Found);
    QCOMPARE(dialogs.asked().size(), 1);
    const ScriptedDialogs::Asked &asked = dialogs.asked().first();
    QCOMPARE(asked.kind, ScriptedDialogs::Kind::Open);
    QCOMPARE(asked.text, QStringLiteral("Select the TEST RESULTS database."));
    QCOMPARE(asked.defaultText, QStringLiteral("Results.mdb test results database (*.mdb)|*.mdb"));
    // The file picked replaces the setting, so the next start opens it directly.
    QCOMPARE(m_publics.ResultPath, m_dir->filePath("Results/results.mdb"));
    QCOMPARE(m_publics.ResultsDbOpen, VbTrue);
    QVERIFY(!QFile::exists(m_dir->filePath("gone/results.mdb")));
}

void tst_DatabaseOpener::pickedFileThatFailsShowsTheEngineError()
{
    makeStation(m_dir->path());
    const QString junk = m_dir->filePath("notes.mdb");
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database at all");
    }
    ScriptedDialogs dialogs;
    dialogs.answerFile(junk);
    dialogs.answerMessage(Dialogs::Answer::Ok);
    dialogs.answerFile(m_dir->filePath("TestData/pathloss.mdb"));
    m_publics.PathDataPath = m_dir->filePath("missing.mdb");
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());

    QCOMPARE(opener.OpenPathLossDB(), DatabaseOpener::Outcome::Found);
    const QList<ScriptedDialogs::Asked> asked = dialogs.asked();
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.at(1).kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(asked.at(1).title, QStringLiteral("Database Error"));
    QCOMPARE(asked.at(1).buttons, Dialogs::Buttons::OkCancel);
    QCOMPARE(asked.at(1).icon, Dialogs::Icon::Exclamation);
    QVERIFY2(asked.at(1).text.contains(junk), qPrintable(asked.at(1).text));
    QCOMPARE(m_publics.PathDataPath, m_dir->filePath("TestData/pathloss.mdb"));
}

void tst_DatabaseOpener::pickedFileThatFailsCanEndStartUp()
{
    ScriptedDialogs dialogs;
    dialogs.answerFile(m_dir->filePath("also-missing.mdb"));
    dialogs.answerMessage(Dialogs::Answer::Cancel);
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());
    QCOMPARE(opener.OpenFailureCodesDb(), DatabaseOpener::Outcome::Cancelled);
    QCOMPARE(dialogs.asked().size(), 2);
    QCOMPARE(m_publics.FailureCodesDbOpen, VbFalse);
    QVERIFY(!m_publics.FailureCodesDb.isOpen());
    QVERIFY(!QFile::exists(m_dir->filePath("also-missing.mdb")));
}

void tst_DatabaseOpener::wrongIdentityIsRefused_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("identity"); // "-": no row; "!": no DatabaseID table
    QTest::addColumn<QString>("message");

    const QString askAgain = QStringLiteral("Please try again to find the TEST RESULTS database.");
    QTest::newRow("wrong case") << "results"
                                << "test results"
                                << "You found the test results database.  " + askAgain;
    QTest::newRow("another role") << "pathloss"
                                  << "PATH LOSS"
                                  << "You found the path loss database.  " + askAgain;
    QTest::newRow("empty DBName") << "results"
                                  << "" << askAgain;
    QTest::newRow("no identity row") << "results"
                                     << "-" << askAgain;
    QTest::newRow("no identity table") << ""
                                       << "!" << askAgain;
}

void tst_DatabaseOpener::wrongIdentityIsRefused()
{
    QFETCH(QString, schema);
    QFETCH(QString, identity);
    QFETCH(QString, message);

    const QString file = m_dir->filePath("results.mdb");
    if (identity == "!")
        test::makeDatabase(file, "CREATE TABLE Other (x INTEGER);");
    else if (identity == "-")
        test::makeDatabase(file, test::stationSchema(schema));
    else
        test::makeStationFile(file, schema, identity);
    const QByteArray before = test::fileHash(file);

    ScriptedDialogs dialogs; // the file dialog is then cancelled
    m_publics.ResultPath = file;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());
    QCOMPARE(opener.OpenResultsDb(), DatabaseOpener::Outcome::Cancelled);

    QCOMPARE(dialogs.asked().size(), 2);
    // The file is named first, and why it is not taken when no name was found.
    const QString named =
        "'" + file + "'" +
        (message.startsWith("Please") ? QStringLiteral(" carries no database identity.") : QString());
    QCOMPARE(dialogs.asked().at(0).text, named + "\n\n" + message);
    QCOMPARE(dialogs.asked().at(0).title, QStringLiteral("Incorrect Database Found"));
    QCOMPARE(dialogs.asked().at(0).icon, Dialogs::Icon::Exclamation);
    QCOMPARE(dialogs.asked().at(1).kind, ScriptedDialogs::Kind::Open);
    // Cancelling after a refused file leaves an empty path, the flag down, the
    // rejected file closed and untouched.
    QCOMPARE(m_publics.ResultPath, QString());
    QCOMPARE(m_publics.ResultsDbOpen, VbFalse);
    QVERIFY(!m_publics.ResultsDb.isOpen());
    QCOMPARE(Database::connectionsTo(file), 0);
    QCOMPARE(test::fileHash(file), before);
}

void tst_DatabaseOpener::cancelOnTheFirstDialogEndsStartUpCleanly()
{
    // No station at all: the first opener asks for its file and is cancelled.
    ScriptedDialogs dialogs;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());
    QCOMPARE(opener.OpenAll(), DatabaseOpener::Outcome::Cancelled);
    QCOMPARE(dialogs.asked().size(), 1);
    QCOMPARE(dialogs.asked().first().text, QStringLiteral("Select the Orvel APP database."));
    QCOMPARE(dialogs.asked().first().defaultText, QStringLiteral("Orvel.mdb test data base (*.mdb)|*.mdb"));
    QCOMPARE(m_publics.AppDbOpen, VbFalse);
    QVERIFY(m_publics.ResultPath.isEmpty()); // the later openers never ran
    QVERIFY(!QFile::exists(m_dir->filePath("TestData/Orvel.mdb")));
}

void tst_DatabaseOpener::openersRunTheirUpgrades()
{
    makeStation(m_dir->path());
    {
        Database app;
        app.open(m_dir->filePath("TestData/Orvel.mdb"));
        app.execute(
            "INSERT INTO \"Application Info\" VALUES ('Description', 'ZR 7361C/E CDMA Mobile Tests')");
        Database results;
        results.open(m_dir->filePath("Results/results.mdb"));
        results.executeScript("DROP TABLE TestResults; CREATE TABLE TestResults (RunID LONG, Title TEXT "
                              "(40), Measured TEXT (15), "
                              "LowerLimit TEXT (15), UpperLimit TEXT (15), Pass TEXT (4), TitleType LONG);"
                              "UPDATE DatabaseID SET DBVersion = '1.00.0001';");
    }
    ScriptedDialogs dialogs;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());
    QCOMPARE(opener.OpenTestDataDb(), DatabaseOpener::Outcome::Found);
    QCOMPARE(opener.OpenResultsDb(), DatabaseOpener::Outcome::Found);
    QCOMPARE(m_publics.AppDb.scalar("SELECT \"Info Value\" FROM \"Application Info\"").toString(),
             QStringLiteral("ZR 7361C/E & W5183A CDMA Mobile Tests"));
    QVERIFY(m_publics.ResultsDb.hasColumn("TestResults", "ID"));
    QCOMPARE(m_publics.ResultsDb.scalar("SELECT DBVersion FROM DatabaseID").toString(),
             QStringLiteral("1.00.0002"));
}

void tst_DatabaseOpener::unusableFilesAreToldAndLeftAlone_data()
{
    QTest::addColumn<QString>("kind");   // the station schema, which names the opener
    QTest::addColumn<QString>("damage"); // SQL run on the file, or "!" and what else is done to it
    QTest::addColumn<QString>("reason"); // part of the message
    QTest::addColumn<QString>("title");

    const QString dbError = QStringLiteral("Database Error");
    QTest::newRow("not SQLite") << "results"
                                << "!text"
                                << "is not a database in the format this program reads" << dbError;
    QTest::newRow("truncated") << "results"
                               << "!truncate"
                               << "is damaged" << dbError;
    QTest::newRow("wrong identity") << "results"
                                    << "UPDATE DatabaseID SET DBName = 'PATH LOSS'"
                                    << "You found the path loss database."
                                    << "Incorrect Database Found";
    QTest::newRow("missing column") << "results"
                                    << "DROP TABLE Summary; CREATE TABLE Summary (RunID LONG)"
                                    << "the table \"Summary\" lacks the columns PhoneType, FirstName"
                                    << dbError;
    QTest::newRow("view in place of a table")
        << "results"
        << "DROP TABLE Summary; CREATE VIEW Summary AS SELECT * FROM TestResults"
        << "\"Summary\" is a view" << dbError;
    QTest::newRow("compound key") << "results"
                                  << "DROP TABLE TestResults; CREATE TABLE TestResults (RunID LONG, Title "
                                     "TEXT (40), Measured TEXT (15), "
                                     "LowerLimit TEXT (15), UpperLimit TEXT (15), Pass TEXT (4), TitleType "
                                     "LONG, PRIMARY KEY (RunID, Title))"
                                  << "has a key of its own (RunID, Title)" << dbError;
    QTest::newRow("text in LastRecord")
        << "results"
        << "UPDATE Configuration SET LastRecord = 'fifty-seven'"
        << "Configuration.LastRecord does not hold a 32-bit whole number" << dbError;
    QTest::newRow("Null LastRecord") << "results"
                                     << "UPDATE Configuration SET LastRecord = NULL"
                                     << "Invalid use of Null" << dbError;
    QTest::newRow("LastRecord beyond 32 bits") << "results"
                                               << "UPDATE Configuration SET LastRecord = 4294967353"
                                               << "does not hold a 32-bit whole number" << dbError;
    QTest::newRow("no Configuration row") << "results"
                                          << "DELETE FROM Configuration"
                                          << "the Configuration table of" << dbError;
    QTest::newRow("read-only") << "results"
                               << "!readonly"
                               << "this user may not write it" << dbError;
    QTest::newRow("unreadable") << "results"
                                << "!unreadable"
                                << "Could not read file" << dbError;
    QTest::newRow("path loss without its phone models") << "pathloss"
                                                        << "DROP TABLE \"Phone Models\""
                                                        << "it has no table \"Phone Models\"" << dbError;
    QTest::newRow("failure codes as a view") << "failurecodes"
                                             << "DROP TABLE \"Failure Codes\"; CREATE VIEW \"Failure Codes\" "
                                                "AS SELECT DBName AS \"Failure Description\", "
                                                "DBVersion AS \"Failure Code\" FROM DatabaseID"
                                             << "\"Failure Codes\" is a view" << dbError;
    QTest::newRow("application without its plan list") << "app"
                                                       << "DROP TABLE \"Test Plan Names\""
                                                       << "it has no table \"Test Plan Names\"" << dbError;
    // Read as it is, side files and all: the log is neither merged nor removed.
    const QString pathLossFound = QStringLiteral("You found the path loss database.");
    const QString wrongDatabase = QStringLiteral("Incorrect Database Found");
    QTest::newRow("wrong identity in a write-ahead log")
        << "results"
        << "!wal UPDATE DatabaseID SET DBName = 'PATH LOSS'" << pathLossFound << wrongDatabase;
    QTest::newRow("wrong identity in a write-ahead log without its index")
        << "results"
        << "!wal-no-index UPDATE DatabaseID SET DBName = 'PATH LOSS'" << pathLossFound << wrongDatabase;
    QTest::newRow("wrong identity beside a write cut short")
        << "results"
        << "!journal UPDATE DatabaseID SET DBName = 'PATH LOSS'" << pathLossFound << wrongDatabase;
    // Keys and required fields that a run's save would break.
    QTest::newRow("result titles taken once per run")
        << "results"
        << "CREATE UNIQUE INDEX \"Step titles\" ON TestResults (RunID, Title)"
        << "the table \"TestResults\" takes each (RunID, Title) only once (the index \"Step titles\")"
        << dbError;
    QTest::newRow("a first name required")
        << "results" << summaryChanged("\"FirstName\" TEXT (50)", "\"FirstName\" TEXT (50) NOT NULL")
        << "the column \"FirstName\" of the table \"Summary\" requires a value" << dbError;
    // A write-ahead-log file whose log is gone: read as it stands, never given a log.
    QTest::newRow("no identity in a write-ahead-log file without its log")
        << "results"
        << "!log-gone UPDATE DatabaseID SET DBName = 'PATH LOSS'" << pathLossFound << wrongDatabase;
    QTest::newRow("no run numbering in a write-ahead-log file without its log")
        << "results"
        << "!log-gone DELETE FROM Configuration"
        << "the Configuration table of" << dbError;
    QTest::newRow("serial numbers too narrow in a write-ahead-log file without its log")
        << "results"
        << "!log-gone " + summaryChanged("\"PhoneSN\" TEXT (50)", "\"PhoneSN\" TEXT (10)")
        << "The field 'Summary.PhoneSN' is too small" << dbError;
    // Named by its own path, never by the copy it is checked on.
    QTest::newRow("damaged beside a journal") << "results"
                                              << "!truncate-journal"
                                              << "is damaged" << dbError;
    // Files on which every save fails or loses a run: the file answers a trial save.
    const QString unsaved = QStringLiteral("a run cannot be saved in it: ");
    QTest::newRow("a CHECK a run breaks")
        << "results"
        << summaryChanged("\"Comments\" TEXT (255)",
                          "\"Comments\" TEXT (255) CHECK (length(Comments) <= 100)")
        << unsaved + "CHECK constraint failed" << dbError;
    QTest::newRow("a trigger that aborts a save")
        << "results"
        << "CREATE TRIGGER Archived BEFORE INSERT ON Summary BEGIN SELECT RAISE(ABORT, 'this store is "
           "archived'); END"
        << unsaved + "this store is archived" << dbError;
    // A save numbers the run and moves the first run kept in one statement.
    QTest::newRow("a trigger that keeps the first run kept fixed")
        << "results"
        << "CREATE TRIGGER Pinned BEFORE UPDATE OF FirstRecord ON Configuration BEGIN SELECT RAISE(ABORT, "
           "'the first run is fixed'); END"
        << unsaved + "the first run is fixed" << dbError;
    QTest::newRow("a trigger that drops every result line")
        << "results"
        << "CREATE TRIGGER Quiet BEFORE INSERT ON TestResults BEGIN SELECT RAISE(IGNORE); END"
        << unsaved + "the table \"TestResults\" kept 0 of the 3 rows" << dbError;
    QTest::newRow("a trigger that deletes other runs' lines")
        << "results"
        << "INSERT INTO Summary (RunID) VALUES (57); INSERT INTO TestResults (RunID, Title) VALUES (57, "
           "'Header'); CREATE TRIGGER Tidy AFTER INSERT ON TestResults BEGIN DELETE FROM TestResults WHERE "
           "RunID <> NEW.RunID; END"
        << unsaved + "saving a run changed 1 of the other runs' rows in the table \"TestResults\"" << dbError;
    QTest::newRow("a trigger that doubles every result line")
        << "results"
        << "CREATE TRIGGER Twice AFTER INSERT ON TestResults WHEN NEW.Title IS NOT 'copy' BEGIN INSERT INTO "
           "TestResults (RunID, Title) VALUES (NEW.RunID, 'copy'); END"
        << unsaved + "the table \"TestResults\" holds 6 rows of a run that wrote 3" << dbError;
    QTest::newRow("a trigger that empties the result lines")
        << "results"
        << "INSERT INTO Summary (RunID) VALUES (57); INSERT INTO TestResults (RunID, Title) VALUES (57, "
           "'Header'); CREATE TRIGGER Purge AFTER INSERT ON Summary BEGIN DELETE FROM TestResults; END"
        << unsaved + "saving a run changed 1 of the other runs' rows in the table \"TestResults\"" << dbError;
    // The other runs' counts stay; their rows do not.
    QTest::newRow("a trigger that rewrites other runs' summaries")
        << "results"
        << "INSERT INTO Summary (RunID, Comments) VALUES (56, 'kept'); INSERT INTO Summary (RunID, Comments) "
           "VALUES (57, 'kept'); CREATE TRIGGER Stale AFTER INSERT ON Summary BEGIN UPDATE Summary SET "
           "Comments = 'superseded' WHERE RunID < NEW.RunID; END"
        << unsaved + "saving a run changed 2 of the other runs' rows in the table \"Summary\"" << dbError;
    // What the file gives back is compared with what was written, field by field.
    QTest::newRow("a trigger that upper-cases a name")
        << "results"
        << "CREATE TRIGGER Shout AFTER INSERT ON Summary BEGIN UPDATE Summary SET LastName = "
           "upper(LastName) WHERE rowid = NEW.rowid; END"
        << unsaved + "the table \"Summary\" did not keep what a run wrote in LastName" << dbError;
    // Most runs leave the customer's fields empty, which the file gets as Null.
    QTest::newRow("a CHECK against an empty first name")
        << "results"
        << summaryChanged("\"FirstName\" TEXT (50)",
                          "\"FirstName\" TEXT (50) CHECK (FirstName IS NOT NULL AND FirstName <> '')")
        << unsaved + "CHECK constraint failed" << dbError;
    // A station that hides measured values stores a verdict without one.
    QTest::newRow("a CHECK against a verdict without its measured value")
        << "results"
        << resultsTableChanged("TestResults", "\"TitleType\" LONG)",
                               "\"TitleType\" LONG, CHECK (Pass IS NULL OR Measured IS NOT NULL))")
        << unsaved + "CHECK constraint failed" << dbError;
    // A limit lowered behind the program's back prunes the next save to one run.
    QTest::newRow("a trigger that lowers the most runs kept")
        << "results"
        << "CREATE TRIGGER Shrink AFTER INSERT ON Summary BEGIN UPDATE Configuration SET MaxRecords = 1; END"
        << unsaved + "the table \"Configuration\" did not keep what a save leaves in MaxRecords" << dbError;
    QTest::newRow("serial numbers too narrow")
        << "results" << summaryChanged("\"PhoneSN\" TEXT (50)", "\"PhoneSN\" TEXT (10)")
        << unsaved + "The field 'Summary.PhoneSN' is too small" << dbError;
    QTest::newRow("plan names too narrow")
        << "results" << summaryChanged("\"TestPlan\" TEXT (50)", "\"TestPlan\" TEXT (20)")
        << unsaved + "The field 'Summary.TestPlan' is too small" << dbError;
    QTest::newRow("phone numbers too narrow")
        << "results" << summaryChanged("\"PhoneNumber\" TEXT (50)", "\"PhoneNumber\" TEXT (10)")
        << unsaved + "The field 'Summary.PhoneNumber' is too small" << dbError;
    QTest::newRow("run numbers of 16 bits past 32767")
        << "results"
        << summaryChanged("\"RunID\" LONG", "\"RunID\" INTEGER") +
               "; UPDATE Configuration SET LastRecord = 40000"
        << unsaved + "Numeric field overflow: the field 'Summary.RunID'" << dbError;
    QTest::newRow("a STRICT summary keeping dates as numbers")
        << "results"
        << "DROP TABLE Summary; CREATE TABLE Summary (RunID INTEGER, PhoneType TEXT, FirstName TEXT, "
           "LastName TEXT, Address1 TEXT, Address2 TEXT, City TEXT, State TEXT, Zip TEXT, PhoneSN TEXT, "
           "PhoneNumber TEXT, AltPhoneNum TEXT, PhoneModel TEXT, Extension TEXT, Comments TEXT, StoreID "
           "TEXT, OperatorName TEXT, Date REAL, TestTime REAL, TestPlan TEXT, TotalPass INTEGER, TotalFail "
           "INTEGER, TSModel TEXT, TSFW TEXT, TSSN TEXT, TestAborted TEXT) STRICT"
        << unsaved + "cannot store TEXT value in REAL column Summary.Date" << dbError;
    // Made by a program that had the comparison rule; the engine keeps the
    // index by it and cannot add to it without it.
    QTest::newRow("an index by an unknown comparison rule")
        << "results"
        << "CREATE INDEX Serials ON Summary (PhoneSN COLLATE NOCASE); PRAGMA writable_schema = ON; UPDATE "
           "sqlite_master SET sql = replace(sql, 'NOCASE', 'ByRegion') WHERE name = 'Serials'; PRAGMA "
           "writable_schema = OFF"
        << unsaved + "no such collation sequence: ByRegion" << dbError;
    QTest::newRow("no run number after the last")
        << "results"
        << "UPDATE Configuration SET LastRecord = 2147483647"
        << unsaved + "Overflow: no run number follows 2147483647" << dbError;
}

void tst_DatabaseOpener::unusableFilesAreToldAndLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QFETCH(QString, title);

    // A file as an older program left it: no column limits yet, so accepting
    // it would change it at once.
    struct Role {
        QString identity;
        QString *path;
        DatabaseOpener::Outcome (DatabaseOpener::*open)();
        VbBool *opened;
        Database *db;
    };
    const QHash<QString, Role> roles{
        {"results",
         {"TEST RESULTS", &m_publics.ResultPath, &DatabaseOpener::OpenResultsDb, &m_publics.ResultsDbOpen,
          &m_publics.ResultsDb}},
        {"pathloss",
         {"PATH LOSS", &m_publics.PathDataPath, &DatabaseOpener::OpenPathLossDB, &m_publics.PathLossDbOpen,
          &m_publics.PathLossDb}},
        {"failurecodes",
         {"ERROR CODES", &m_publics.FailureCodesDataPath, &DatabaseOpener::OpenFailureCodesDb,
          &m_publics.FailureCodesDbOpen, &m_publics.FailureCodesDb}},
        {"app",
         {"Orvel APP", &m_publics.AppDataPath, &DatabaseOpener::OpenTestDataDb, &m_publics.AppDbOpen,
          &m_publics.AppDb}}};
    const Role role = roles.value(kind);
    const QString file = m_dir->filePath(kind + ".mdb");
    if (damage.startsWith("!wal") || damage.startsWith("!journal")) {
        const qsizetype blank = damage.indexOf(u' ');
        leaveAWriteCutShort(file, kind, role.identity, damage.mid(1, blank - 1), damage.mid(blank + 1));
    } else if (damage == "!text") {
        QFile junk(file);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("Standard Jet DB, or any other file that is no database");
    } else {
        test::makeDatabase(file, test::stationSchema(kind));
        Database db;
        db.open(file);
        db.execute("INSERT INTO DatabaseID (DBName, DBVersion) VALUES (?, '1.00.0002')", {role.identity});
        if (kind == "results")
            db.execute(
                "INSERT INTO Configuration (LastRecord, FirstRecord, MaxRecords) VALUES (57, 1, 1000)");
        if (!damage.startsWith(u'!')) {
            changeFile(db, damage);
        } else if (damage.startsWith("!log-gone ")) {
            changeFile(db, damage.mid(10));
            db.execute("PRAGMA journal_mode = WAL");
        }
    }
    if (damage.startsWith("!log-gone ")) {
        // Closed cleanly: the log went with the last connection, the mode stays.
        QVERIFY(!QFile::exists(file + "-wal"));
        QFile head(file);
        QVERIFY(head.open(QIODevice::ReadOnly));
        QCOMPARE(head.read(20).right(2), QByteArray("\x02\x02"));
    }
    if (damage.startsWith("!truncate")) {
        QFile whole(file);
        QVERIFY(whole.resize(whole.size() / 2));
    }
    if (damage == "!truncate-journal") {
        // One the engine would play back: its header is written.
        QFile journal(file + "-journal");
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, '\x5a'));
    }
    if (damage == "!readonly") {
        QVERIFY(test::openFolderToAll(m_dir->path()));
        QVERIFY(test::setMode(file, 0444));
    }
    const QMap<QString, QByteArray> before = filesOf(file);
    const QStringList folderBefore = folderEntries(m_dir->path());
    if (damage == "!unreadable") {
        QVERIFY(test::openFolderToAll(m_dir->path()));
        QVERIFY(test::setMode(file, 0));
    }

    ScriptedDialogs dialogs; // the message is answered OK, the file dialog then cancelled
    *role.path = file;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());
    DatabaseOpener::Outcome outcome = DatabaseOpener::Outcome::Found;
    {
        std::optional<test::PermissionsBind> asOtherUser;
        if (damage == "!readonly" || damage == "!unreadable") {
            asOtherUser.emplace();
            if (!asOtherUser->bound())
                QSKIP(test::PermissionsBind::skipReason());
        }
        outcome = (opener.*role.open)();
    }

    QCOMPARE(outcome, DatabaseOpener::Outcome::Cancelled);
    QCOMPARE(dialogs.asked().size(), 2);
    const ScriptedDialogs::Asked &told = dialogs.asked().at(0);
    QCOMPARE(told.kind, ScriptedDialogs::Kind::Message);
    QVERIFY2(told.text.contains("'" + file + "'") && told.text.contains(reason), qPrintable(told.text));
    // The file is named by its own path, never by a copy of it.
    static const QRegularExpression quotedPath(QStringLiteral("'(/[^']*)'"));
    for (const QRegularExpressionMatch &named : quotedPath.globalMatch(told.text))
        QVERIFY2(named.captured(1) == file || named.captured(1) == m_dir->path(), qPrintable(told.text));
    QCOMPARE(told.title, title);
    QCOMPARE(told.icon, Dialogs::Icon::Exclamation);
    QCOMPARE(dialogs.asked().at(1).kind, ScriptedDialogs::Kind::Open);
    QCOMPARE(*role.opened, VbFalse);
    QVERIFY(!role.db->isOpen());
    QCOMPARE(Database::connectionsTo(file), 0);
    if (damage == "!unreadable")
        QVERIFY(test::setMode(file, 0644));
    QCOMPARE(filesOf(file), before);
    // Nothing new beside it: no side file, no copy.
    QCOMPARE(folderEntries(m_dir->path()), folderBefore);
}

void tst_DatabaseOpener::aWriteCutShortIsMendedOnceAccepted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("lastRecord"); // as the file holds it when accepted
    // The run's numbering was committed to the log but not yet to the file.
    QTest::newRow("a write-ahead log") << "wal" << 58;
    QTest::newRow("a write-ahead log without its index") << "wal-no-index" << 58;
    // The save was cut short: its pages go back out of the journal.
    QTest::newRow("a hot journal") << "journal" << 57;
}

void tst_DatabaseOpener::aWriteCutShortIsMendedOnceAccepted()
{
    QFETCH(QString, kind);
    QFETCH(int, lastRecord);
    const QString file = m_dir->filePath("results.mdb");
    leaveASaveCutShort(file, kind);
    ScriptedDialogs dialogs;
    m_publics.ResultPath = file;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());

    {
        // The system's temporary folder plays no part: here it is no folder at all.
        const QString notAFolder = m_dir->filePath("not a folder");
        QFile placeholder(notAFolder);
        QVERIFY(placeholder.open(QIODevice::WriteOnly));
        const QByteArray temporaryFolder = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", temporaryFolder); });
        qputenv("TMPDIR", QFile::encodeName(notAFolder));
        QCOMPARE(opener.OpenResultsDb(), DatabaseOpener::Outcome::Found);
    }
    QVERIFY2(dialogs.asked().isEmpty(), qPrintable(dialogs.messages().join(u'\n')));
    QCOMPARE(m_publics.LastRecord, lastRecord);
    QCOMPARE(m_publics.ResultsDb.scalar("SELECT count(*) FROM Summary").toInt(), lastRecord - 57);
    QCOMPARE(m_publics.ResultsDb.integrityCheck(), QStringLiteral("ok"));
    m_publics.ResultsDb.close();
    // Nothing of the check is left behind; the engine removed what it mended.
    QCOMPARE(QDir(m_dir->path()).entryList({"results.mdb", "results.mdb-*"}, QDir::Files | QDir::Hidden),
             QStringList{"results.mdb"});
    QCOMPARE(checkedCopiesOf(file), QStringList());
}

void tst_DatabaseOpener::aLinkedFileIsJudgedWithItsOwnSideFiles_data()
{
    QTest::addColumn<QString>("kind");
    // The wrong identity is only in the log: read without it, the file passes.
    QTest::newRow("a write-ahead log") << "wal";
    // A check that took the file for one with nothing to apply would open it
    // for writing, and the engine would play the journal back into it.
    QTest::newRow("a hot journal") << "journal";
}

// A station may reach its results file through a link; the engine keeps the
// file's journal and log beside the file itself, and the check must see them.
void tst_DatabaseOpener::aLinkedFileIsJudgedWithItsOwnSideFiles()
{
    QFETCH(QString, kind);
    QVERIFY(QDir(m_dir->path()).mkdir("real"));
    const QString target = m_dir->filePath("real/results.mdb");
    leaveAWriteCutShort(target, "results", "TEST RESULTS", kind,
                        "UPDATE DatabaseID SET DBName = 'PATH LOSS'");
    const QString link = m_dir->filePath("results.mdb");
    QVERIFY(QFile::link(target, link));
    const QMap<QString, QByteArray> before = filesOf(target);
    QVERIFY(before.size() > 1);
    const QStringList beside = folderEntries(m_dir->path());
    const QStringList besideTarget = folderEntries(m_dir->filePath("real"));

    ScriptedDialogs dialogs; // the message is answered OK, the file dialog then cancelled
    m_publics.ResultPath = link;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());
    QCOMPARE(opener.OpenResultsDb(), DatabaseOpener::Outcome::Cancelled);
    QVERIFY2(!dialogs.asked().isEmpty() &&
                 dialogs.asked().at(0).text.contains(QStringLiteral("You found the path loss database.")),
             qPrintable(dialogs.messages().join(u'\n')));
    QCOMPARE(filesOf(target), before);
    QCOMPARE(folderEntries(m_dir->path()), beside);
    QCOMPARE(folderEntries(m_dir->filePath("real")), besideTarget);
}

void tst_DatabaseOpener::aCheckCutShortLeavesNothingAfterTheNextStart_data()
{
    // Each leaves the check a copy to work on.
    aWriteCutShortIsMendedOnceAccepted_data();
    // The trial save runs on the file itself, and leaves its journal.
    QTest::newRow("nothing to apply") << "none" << 57;
}

void tst_DatabaseOpener::aCheckCutShortLeavesNothingAfterTheNextStart()
{
    QFETCH(QString, kind);
    QFETCH(int, lastRecord);
    const QString file = m_dir->filePath("results.mdb");
    if (kind == QLatin1String("none"))
        test::makeResultsFile(file, 57);
    else
        leaveASaveCutShort(file, kind);

    // The station killed in the middle of its check.
    QProcess station;
    station.start(QCoreApplication::applicationFilePath(), {QLatin1String(KilledDuringTheCheck), file});
    QVERIFY(station.waitForFinished(test::PeerWaitMs));
    QCOMPARE(station.exitStatus(), QProcess::CrashExit);
    const QStringList left = checkedCopiesOf(file);
    if (kind == QLatin1String("none"))
        QVERIFY(left.isEmpty() && QFile::exists(file + "-journal"));
    else
        QVERIFY2(!left.filter(QRegularExpression(QStringLiteral("\\.part$"))).isEmpty(),
                 qPrintable(left.join(u' ')));

    // The next start.
    ScriptedDialogs dialogs;
    m_publics.ResultPath = file;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());
    QCOMPARE(opener.OpenResultsDb(), DatabaseOpener::Outcome::Found);
    QVERIFY2(dialogs.asked().isEmpty(), qPrintable(dialogs.messages().join(u'\n')));
    QCOMPARE(m_publics.LastRecord, lastRecord);
    // Nothing of the trial run either.
    QCOMPARE(m_publics.ResultsDb.scalar("SELECT count(*) FROM TestResults").toInt(), 0);
    m_publics.ResultsDb.close();
    QCOMPARE(checkedCopiesOf(file), QStringList());
    QCOMPARE(QDir(m_dir->path()).entryList({"results.mdb", "results.mdb-*"}, QDir::Files | QDir::Hidden),
             QStringList{"results.mdb"});
}

void tst_DatabaseOpener::aCompactionCutShortLeavesOnlyAWholeOldCopy_data()
{
    using Step = DatabaseCompactor::Step;
    QTest::addColumn<int>("step");         // where the station was killed
    QTest::addColumn<QString>("then");     // what else became of the folder
    QTest::addColumn<QStringList>("kept"); // beside the results file after the next start
    // Until the compacted copy takes the file's place, the backup is a second
    // name of the file, and the copy is only half made or not yet in place.
    QTest::newRow("about to back up") << int(Step::Backup) << "" << QStringList();
    QTest::newRow("backed up") << int(Step::Compact) << "" << QStringList();
    QTest::newRow("copy written") << int(Step::Verify) << "" << QStringList();
    QTest::newRow("copy checked") << int(Step::Sync) << "" << QStringList();
    QTest::newRow("file closed") << int(Step::Close) << "" << QStringList();
    QTest::newRow("about to replace the file") << int(Step::Replace) << "" << QStringList();
    // Killed while the engine wrote the copy: half of it, and its journal.
    QTest::newRow("in the engine's copy") << int(Step::Verify) << "copy cut short" << QStringList();
    // The file is the compacted copy: the backup is the old database, whole.
    QTest::newRow("file replaced") << int(Step::Reopen) << "" << QStringList{"results.bak"};
    QTest::newRow("about to remove the backup")
        << int(Step::RemoveBackup) << "" << QStringList{"results.bak"};
    // Without the file, its second name is the one copy left: nothing goes.
    QTest::newRow("the file itself gone since")
        << int(Step::Verify) << "file gone" << QStringList{"results.bak", "results.new"};
}

void tst_DatabaseOpener::aCompactionCutShortLeavesOnlyAWholeOldCopy()
{
    QFETCH(int, step);
    QFETCH(QString, then);
    QFETCH(QStringList, kept);
    const QString file = test::makeResultsFile(m_dir->filePath("results.mdb"), 57);
    {
        Database db;
        db.open(file);
        db.executeScript("INSERT INTO Summary (RunID, FirstName, TestPlan) VALUES (57, 'Ada', 'Plan A');"
                         "INSERT INTO TestResults (RunID, Title, Measured, Pass, TitleType) VALUES "
                         "(57, 'Tx power', '23.5', 'Pass', 2), (57, 'Rx level', '-80', 'FAIL', 1)");
    }
    const QString stored = test::dumpDatabase(file);
    const QByteArray oldContent = test::fileHash(file);
    const QString backup = m_dir->filePath("results.bak");
    const QString copy = m_dir->filePath("results.new");

    QProcess station;
    station.start(QCoreApplication::applicationFilePath(),
                  {QLatin1String(KilledDuringCompaction), file, QString::number(step)});
    QVERIFY(station.waitForFinished(test::PeerWaitMs));
    QCOMPARE(station.exitStatus(), QProcess::CrashExit);
    // What the kill left, where there is more than the file.
    if (step > int(DatabaseCompactor::Step::Backup) && step <= int(DatabaseCompactor::Step::Replace))
        QCOMPARE(test::inodeOf(backup), test::inodeOf(file));
    if (step > int(DatabaseCompactor::Step::Compact) && step <= int(DatabaseCompactor::Step::Replace))
        QVERIFY(QFile::exists(copy));
    if (then == QLatin1String("copy cut short")) {
        QFile half(copy);
        QVERIFY(half.resize(half.size() / 2));
        QFile journal(copy + "-journal");
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, '\x5a'));
    } else if (then == QLatin1String("file gone")) {
        QVERIFY(QFile::remove(file));
    }

    // The next start.
    ScriptedDialogs dialogs; // a file dialog is cancelled
    m_publics.ResultPath = file;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());
    if (then == QLatin1String("file gone")) {
        QCOMPARE(opener.OpenResultsDb(), DatabaseOpener::Outcome::Cancelled);
        QCOMPARE(folderEntries(m_dir->path()), kept);
        QCOMPARE(test::fileHash(backup), oldContent);
        return;
    }
    QCOMPARE(opener.OpenResultsDb(), DatabaseOpener::Outcome::Found);
    QVERIFY2(dialogs.asked().isEmpty(), qPrintable(dialogs.messages().join(u'\n')));
    QCOMPARE(m_publics.LastRecord, 57);
    m_publics.ResultsDb.close();
    QStringList left = kept << QStringLiteral("results.mdb");
    left.sort();
    QCOMPARE(folderEntries(m_dir->path()), left);
    // The run is there as it was stored, and a backup kept is the file as it
    // was before the compaction, under a name of its own.
    QCOMPARE(test::dumpDatabase(file), stored);
    if (left.contains(QStringLiteral("results.bak"))) {
        QCOMPARE(test::fileHash(backup), oldContent);
        QVERIFY(test::inodeOf(backup) != test::inodeOf(file));
    }
}

void tst_DatabaseOpener::aFileWithNothingToApplyIsCheckedItself_data()
{
    QTest::addColumn<bool>("writeAheadLog");
    QTest::addColumn<QString>("beside"); // a side file the engine never applies
    QTest::newRow("as the station keeps it") << false << "";
    // Its log went with the last program that had it open.
    QTest::newRow("in write-ahead-log mode") << true << "";
    QTest::newRow("in write-ahead-log mode, its log empty") << true << "-wal";
    // A write cut short before its journal was synced: the header is still zeros.
    QTest::newRow("beside a journal never synced") << false << "-journal";
}

void tst_DatabaseOpener::aFileWithNothingToApplyIsCheckedItself()
{
    QFETCH(bool, writeAheadLog);
    QFETCH(QString, beside);
    const QString file = test::makeResultsFile(m_dir->filePath("results.mdb"), 57);
    if (writeAheadLog) {
        Database db;
        db.open(file);
        db.execute("PRAGMA journal_mode = WAL");
    }
    if (!beside.isEmpty()) {
        QFile side(file + beside);
        QVERIFY(side.open(QIODevice::WriteOnly));
        side.write(QByteArray(beside == "-journal" ? 512 : 0, '\0'));
    }
    // Where each statement of the start runs.
    QStringList where;
    m_publics.ResultsDb.setStatementHook([this, &where](const QString &) {
        if (!where.contains(m_publics.ResultsDb.path()))
            where << m_publics.ResultsDb.path();
    });
    const auto unhook = qScopeGuard([this] { m_publics.ResultsDb.setStatementHook({}); });
    ScriptedDialogs dialogs;
    m_publics.ResultPath = file;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());

    QCOMPARE(opener.OpenResultsDb(), DatabaseOpener::Outcome::Found);
    QVERIFY2(dialogs.asked().isEmpty(), qPrintable(dialogs.messages().join(u'\n')));
    QCOMPARE(where, QStringList{file});
    QCOMPARE(m_publics.LastRecord, 57);
    m_publics.ResultsDb.close();
    QCOMPARE(folderEntries(m_dir->path()), QStringList{"results.mdb"});
}

void tst_DatabaseOpener::theCheckRefusesWhatARunsSaveWouldBreak_data()
{
    QTest::addColumn<QString>("change"); // SQL run on the results file
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as the station makes it") << "" << true;
    QTest::newRow("result titles once per run")
        << "CREATE UNIQUE INDEX Titles ON TestResults (RunID, Title)" << false;
    QTest::newRow("one result line per run") << "CREATE UNIQUE INDEX Lines ON TestResults (RunID)" << false;
    QTest::newRow("a key over run and title beside the ID")
        << "DROP TABLE TestResults; CREATE TABLE TestResults (ID INTEGER, RunID LONG, Title TEXT (40), "
           "Measured TEXT (15), LowerLimit TEXT (15), UpperLimit TEXT (15), Pass TEXT (4), TitleType LONG, "
           "PRIMARY KEY (RunID, Title))"
        << false;
    QTest::newRow("result lines without row numbers")
        << "DROP TABLE TestResults; CREATE TABLE TestResults (ID INTEGER NOT NULL PRIMARY KEY, RunID LONG, "
           "Title TEXT (40), Measured TEXT (15), LowerLimit TEXT (15), UpperLimit TEXT (15), Pass TEXT (4), "
           "TitleType LONG) WITHOUT ROWID"
        << false;
    QTest::newRow("a unique title within a line's ID")
        << "CREATE UNIQUE INDEX Lines ON TestResults (ID, Title)" << true;
    QTest::newRow("one summary per run") << "CREATE UNIQUE INDEX Runs ON Summary (RunID)" << true;
    QTest::newRow("one run per serial number") << "CREATE UNIQUE INDEX Serials ON Summary (PhoneSN)" << false;
    QTest::newRow("one run per serial, by expression")
        << "CREATE UNIQUE INDEX Serials ON Summary (upper(PhoneSN))" << false;
    QTest::newRow("a first name required")
        << summaryChanged("\"FirstName\" TEXT (50)", "\"FirstName\" TEXT (50) NOT NULL") << false;
    QTest::newRow("a phone model required")
        << summaryChanged("\"PhoneModel\" TEXT (50)", "\"PhoneModel\" TEXT (50) NOT NULL") << false;
    QTest::newRow("a result title required")
        << "DROP TABLE TestResults; CREATE TABLE TestResults (ID INTEGER PRIMARY KEY AUTOINCREMENT, RunID "
           "LONG, "
           "Title TEXT (40) NOT NULL, Measured TEXT (15), LowerLimit TEXT (15), UpperLimit TEXT (15), "
           "Pass TEXT (4), TitleType LONG)"
        << false;
    QTest::newRow("a phone type required")
        << summaryChanged("\"PhoneType\" TEXT (50)", "\"PhoneType\" TEXT (50) NOT NULL") << true;
    QTest::newRow("a column of its own required")
        << "ALTER TABLE Summary ADD COLUMN Notes TEXT NOT NULL DEFAULT 'none'" << true;
    QTest::newRow("a column of its own required, without a default")
        << summaryChanged("\"RunID\" LONG,", "\"RunID\" LONG, \"Notes\" TEXT NOT NULL,") << false;
    // What a save writes beyond its own rows, or finds beside them, loses no run.
    QTest::newRow("a log of its own kept by a trigger")
        << "CREATE TABLE RunLog (RunID LONG); CREATE TRIGGER LogRuns AFTER INSERT ON Summary BEGIN INSERT "
           "INTO RunLog VALUES (NEW.RunID); END"
        << true;
    QTest::newRow("a column of its own stamped on each run's summary by a trigger")
        << "INSERT INTO Summary (RunID) VALUES (57); ALTER TABLE Summary ADD COLUMN Stamped TEXT; CREATE "
           "TRIGGER Stamp AFTER INSERT ON Summary BEGIN UPDATE Summary SET Stamped = 'yes' WHERE rowid = "
           "NEW.rowid; END"
        << true;
    QTest::newRow("a log kept by a trigger in a table without row numbers")
        << "CREATE TABLE RunLog (RunID LONG PRIMARY KEY) WITHOUT ROWID; CREATE TRIGGER LogRuns AFTER INSERT "
           "ON Summary BEGIN INSERT OR REPLACE INTO RunLog VALUES (NEW.RunID); END"
        << true;
    QTest::newRow("rows numbered past the last run")
        << "INSERT INTO Summary (RunID) VALUES (58); INSERT INTO TestResults (RunID, Title) VALUES (58, 'x')"
        << true;
    QTest::newRow("a full store") << "UPDATE Configuration SET MaxRecords = 1; INSERT INTO Summary (RunID) "
                                     "VALUES (57)"
                                  << true;
    QTest::newRow("a store of the first release, without the key ID")
        << "DROP TABLE TestResults; CREATE TABLE TestResults (RunID LONG, Title TEXT (40), Measured TEXT "
           "(15), "
           "LowerLimit TEXT (15), UpperLimit TEXT (15), Pass TEXT (4), TitleType LONG); UPDATE DatabaseID "
           "SET "
           "DBVersion = '1.00.0001'"
        << true;
}

void tst_DatabaseOpener::theCheckRefusesWhatARunsSaveWouldBreak()
{
    QFETCH(QString, change);
    QFETCH(bool, accepted);
    const QString file = m_dir->filePath("results.mdb");
    test::makeDatabase(file, test::stationSchema("results"));
    {
        Database db;
        db.open(file);
        db.execute("INSERT INTO DatabaseID (DBName, DBVersion) VALUES ('TEST RESULTS', '1.00.0002')");
        db.execute("INSERT INTO Configuration (LastRecord, FirstRecord, MaxRecords) VALUES (57, 1, 1000)");
        changeFile(db, change);
    }
    ScriptedDialogs dialogs;
    m_publics.ResultPath = file;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());
    const bool found = opener.OpenResultsDb() == DatabaseOpener::Outcome::Found;
    QVERIFY2(found == accepted, qPrintable(dialogs.messages().join(u'\n')));
    if (!accepted) {
        QVERIFY(dialogs.messages().first().startsWith("'" + file + "' cannot be used: "));
        // What the check foresaw: a run's save on the file as it is fails.
        m_publics.ResultsDb.open(file);
    }

    // Two valid runs of one phone, its customer's fields left empty, a step
    // repeated and a blank line in the results list.
    test::FakeRun run = test::FakeRun::withLines(4);
    run.lines << run.lines.at(2) << ResultLine{};
    const Lexdeck catalogue;
    ResultsStore store(m_publics, catalogue, dialogs);
    bool saved = true;
    try {
        store.SaveRunResults(run);
        store.SaveRunResults(run);
    } catch (const AppError &) {
        saved = false;
    }
    QCOMPARE(saved, accepted);
}

void tst_DatabaseOpener::anUpgradeNeverShowsItsWorkTable()
{
    // A results file of the first release (no key ID) that happens to hold a
    // table of the name the upgrade would work in: the upgrade takes another.
    makeStation(m_dir->path());
    {
        Database results;
        results.open(m_dir->filePath("Results/results.mdb"));
        results.executeScript(
            "DROP TABLE TestResults; CREATE TABLE TestResults (RunID LONG, Title TEXT (40), "
            "Measured TEXT (15), LowerLimit TEXT (15), UpperLimit TEXT (15), Pass TEXT (4), "
            "TitleType LONG); INSERT INTO TestResults (RunID, Title) VALUES (57, 'Header');"
            "CREATE TABLE TestResults_upgrade (Notes TEXT);"
            "UPDATE DatabaseID SET DBVersion = '1.00.0001';");
    }
    ScriptedDialogs dialogs;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());
    QCOMPARE(opener.OpenResultsDb(), DatabaseOpener::Outcome::Found);
    QVERIFY(dialogs.asked().isEmpty());
    QVERIFY(m_publics.ResultsDb.hasColumn("TestResults", "ID"));
    QCOMPARE(m_publics.ResultsDb.scalar("SELECT Title FROM TestResults WHERE ID = 1").toString(),
             QStringLiteral("Header"));
    QVERIFY(m_publics.ResultsDb.tableExists("TestResults_upgrade"));
    QCOMPARE(m_publics.LastRecord, 57);
}

void tst_DatabaseOpener::appTitle_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("caption");
    QTest::newRow("title") << "INSERT INTO \"Application Info\" VALUES ('Description', 'x');"
                              "INSERT INTO \"Application Info\" VALUES ('application title', 'Demo Station');"
                           << "VeSK- Demo Station";
    QTest::newRow("cut to fifty") << "INSERT INTO \"Application Info\" VALUES ('Application Title', '" +
                                         QString(60, u'x') + "');"
                                  << "VeSK- " + QString(47, u'x');
    QTest::newRow("no row") << ""
                            << "VeSK";
    QTest::newRow("Null value") << "INSERT INTO \"Application Info\" VALUES ('Application Title', NULL);"
                                << "VeSK";
    QTest::newRow("no table") << "DROP TABLE \"Application Info\";"
                              << "VeSK";
}

void tst_DatabaseOpener::appTitle()
{
    QFETCH(QString, script);
    QFETCH(QString, caption);
    const QString file = test::makeStationFile(m_dir->filePath("Orvel.mdb"), "app", "Orvel APP");
    m_publics.AppDb.open(file);
    m_publics.AppDb.executeScript(script);
    ScriptedDialogs dialogs;
    DatabaseOpener opener(m_publics, dialogs, "Orvel", m_dir->path());
    QCOMPARE(opener.SetAppTitle(), caption);
    m_publics.AppDb.close();
    QCOMPARE(opener.SetAppTitle(), QStringLiteral("VeSK"));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], KilledDuringTheCheck) == 0)
        return checkUntilKilled(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], KilledDuringCompaction) == 0)
        return compactUntilKilled(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    tst_DatabaseOpener test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DatabaseOpener.moc"
