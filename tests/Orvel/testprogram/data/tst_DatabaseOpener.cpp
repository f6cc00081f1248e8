#include "Orvel/testprogram/data/DatabaseOpener.h"
#include "PermissionsFixture.h"
#include "TestFixtures.h"

#include "common/ScriptedDialogs.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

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
    void anUpgradeNeverShowsItsWorkTable();
    void appTitle_data();
    void appTitle();

private:
    void makeStation(const QString &root);
    std::unique_ptr<QTemporaryDir> m_dir;
    DefPublics m_publics;
};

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
    if (damage == "!text") {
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
        if (!damage.startsWith(u'!'))
            db.executeScript(damage);
    }
    if (damage == "!truncate") {
        QFile whole(file);
        QVERIFY(whole.resize(whole.size() / 2));
    }
    if (damage == "!readonly") {
        QVERIFY(test::openFolderToAll(m_dir->path()));
        QVERIFY(test::setMode(file, 0444));
    }
    const QByteArray before = test::fileHash(file);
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
    QCOMPARE(told.title, title);
    QCOMPARE(told.icon, Dialogs::Icon::Exclamation);
    QCOMPARE(dialogs.asked().at(1).kind, ScriptedDialogs::Kind::Open);
    QCOMPARE(*role.opened, VbFalse);
    QVERIFY(!role.db->isOpen());
    QCOMPARE(Database::connectionsTo(file), 0);
    if (damage == "!unreadable")
        QVERIFY(test::setMode(file, 0644));
    QCOMPARE(test::fileHash(file), before);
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

QTEST_GUILESS_MAIN(tst_DatabaseOpener)
#include "tst_DatabaseOpener.moc"
