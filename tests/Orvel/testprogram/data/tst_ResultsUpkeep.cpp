#include "PermissionsFixture.h"
#include "ResultsFixtures.h"

#include "Orvel/testprogram/data/DatabaseCompactor.h"
#include "Orvel/testprogram/data/DatabaseFiles.h"
#include "Orvel/testprogram/data/DatabaseOpener.h"
#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/ResultsStore.h"
#include "Orvel/testprogram/data/ResultsUpkeep.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "common/ScriptedDialogs.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/PeerTiming.h"
#include "tests/common/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

using namespace vesk;
using namespace vesk::test;
using Answer = Dialogs::Answer;

namespace {

// The upkeep commands of a station over the results file at `path`.
struct StationOnFile {
    StationOnFile(const QString &file, qint32 lastRecord) : path(file)
    {
        publics.ResultPath = path;
        publics.ResultsDb.open(path);
        publics.LastRecord = lastRecord;
        store = std::make_unique<ResultsStore>(publics, *catalogue, dialogs);
        upkeep = std::make_unique<ResultsUpkeep>(publics, *catalogue, dialogs);
    }

    Database &db() { return publics.ResultsDb; }
    int count(const QString &sql) { return db().scalar(sql).toInt(); }
    int config(const char *field)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM Configuration").arg(QLatin1String(field))).toInt();
    }
    void saveRuns(int n, int lines = 5)
    {
        const FakeRun run = FakeRun::withLines(lines);
        for (int i = 0; i < n; ++i)
            store->SaveRunResults(run);
    }
    // One of the commands that replace a file by a rename: "clear",
    // "compact" (as after a prune), "repair", or "copy" onto `copyTarget`.
    void replaceBy(const QString &command, const QString &copyTarget)
    {
        if (command == QLatin1String("clear")) {
            dialogs.answerMessage(Answer::Yes);
            upkeep->ClearResultsDatabase();
        } else if (command == QLatin1String("compact")) {
            DatabaseCompactor compactor(dialogs, [this](int id) { return catalogue->LxdLoadString(id); });
            compactor.CompactDb(db(), path);
        } else if (command == QLatin1String("repair")) {
            upkeep->RepairDatabase(path);
        } else {
            dialogs.answerFile(copyTarget);
            upkeep->CopyResultsDatabase();
        }
    }

    QString path;
    DefPublics publics;
    std::unique_ptr<Lexdeck> catalogue = createCatalogue(QStringLiteral("LexdeckProject.Lexdeck"));
    ScriptedDialogs dialogs;
    std::unique_ptr<ResultsStore> store;
    std::unique_ptr<ResultsUpkeep> upkeep;
};

// The folder a station's files are made in (made before the station opens them).
struct StationFolder {
    QTemporaryDir dir;
};

// A station over a new results file in a folder of its own.
struct Station : StationFolder, StationOnFile {
    explicit Station(qint32 lastRecord = 0)
        : StationOnFile(makeResultsFile(dir.filePath(QStringLiteral("results.mdb")), lastRecord), lastRecord)
    {
    }

    // Three stored runs, and the file `command` replaces: the results
    // database, or for "copy" another results file it is copied over.
    QString fileReplacedBy(const QString &command)
    {
        saveRuns(3);
        if (command != QLatin1String("copy"))
            return path;
        return makeResultsFile(dir.filePath(QStringLiteral("saved.mdb")), 5);
    }
};

// The argument that starts this test program as a station whose command is
// killed, followed by the command, the name of the file whose replacement
// the kill comes before, the results file and the copy's target.
const QString KilledCommandArgument = QStringLiteral("--killed-command");

// The station started again by the test as a process of its own (a copy of a
// process with threads, as fork() makes, may hang in the locks the other
// threads held): runs the command and kills itself just before the file
// `replaced` would take its new content.
int runKilledCommand(const QStringList &arguments)
{
    const QString command = arguments.at(2);
    const QString replaced = arguments.at(3);
    StationOnFile station(arguments.at(4), 0);
    station.upkeep->setReplaceHook([&](const QString &file) {
        if (QFileInfo(file).fileName() == replaced)
            ::raise(SIGKILL);
    });
    station.replaceBy(command, arguments.at(5));
    return 3; // never reached the rename
}

// An index whose entries no longer match its definition: the engine's
// integrity check reports it and a rebuild of the indexes mends it.
void damageIndex(const QString &path)
{
    Database db;
    db.open(path);
    db.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    db.execute(QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX RunID_TestResults ON TestResults "
                              "(TitleType)' WHERE name = 'RunID_TestResults'"));
}

// Garbage over a page of table rows: nothing can mend that.
void damageTable(const QString &path)
{
    Database db;
    db.open(path);
    const int pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const qint64 page =
        db.scalar(QStringLiteral("SELECT max(pageno) FROM dbstat WHERE name = 'TestResults'")).toLongLong();
    db.close();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek((page - 1) * pageSize + 16));
    file.write(QByteArray(pageSize - 32, '\x5a'));
}

// The hidden files in a folder whose names end as a copy's do.
QStringList partsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.part")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The commands that replace a file by a rename, with the titles of their messages.
void replacingCommands()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("clear") << "clear"
                           << "Clearing Results Database";
    QTest::newRow("compaction") << "compact"
                                << "Database Error";
    QTest::newRow("repair") << "repair"
                            << "Repair Database Error";
    QTest::newRow("copy over it") << "copy"
                                  << "Copying Database Error";
}

} // namespace

class TestResultsUpkeep : public QObject {
    Q_OBJECT

private slots:
    void clearContinuesTheNumbering()
    {
        Station s(49);
        s.saveRuns(8);
        QCOMPARE(s.config("LastRecord"), 57);
        s.dialogs.answerMessage(Answer::Yes);

        s.upkeep->ClearResultsDatabase();

        QCOMPARE(s.dialogs.asked().size(), 1);
        QCOMPARE(s.dialogs.asked()[0].text,
                 QStringLiteral("WARNING!  Are you sure you want to clear the results database?"));
        QCOMPARE(s.dialogs.asked()[0].title, QStringLiteral("Clearing Results Database"));
        QCOMPARE(s.dialogs.asked()[0].buttons, Dialogs::Buttons::YesNo);
        QVERIFY(s.db().isOpen());
        QCOMPARE(s.config("FirstRecord"), 58);
        QCOMPARE(s.config("LastRecord"), 57);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM Summary WHERE RunID <= 57")), 0);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM TestResults WHERE RunID <= 57")), 0);

        // The cleared runs stay in the copy beside the file.
        const QString backup = s.dir.filePath(QStringLiteral("results.bku"));
        QCOMPARE(ResultsUpkeep::clearBackupPath(s.path), backup);
        Database copy;
        copy.open(backup, Database::Mode::ReadOnly);
        QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM Summary")).toInt(), 8);
        QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM TestResults")).toInt(), 40);

        s.saveRuns(1);
        QCOMPARE(s.publics.LastRecord, 58);
        QCOMPARE(s.count(QStringLiteral("SELECT RunID FROM Summary")), 58);
    }

    void clearGoesOnOnlyOnYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(Answer::No);
        QTest::newRow("Cancel (box closed)") << int(Answer::Cancel);
    }
    void clearGoesOnOnlyOnYes()
    {
        QFETCH(int, answer);
        Station s;
        s.saveRuns(3);
        const QString before = dumpDatabase(s.path);
        s.dialogs.answerMessage(Answer(answer));
        s.upkeep->ClearResultsDatabase();
        QCOMPARE(dumpDatabase(s.path), before);
        QVERIFY(!QFile::exists(s.dir.filePath(QStringLiteral("results.bku"))));
        QVERIFY(s.db().isOpen());
    }

    void failedClearKeepsTheRunsAndTheDatabaseOpen_data()
    {
        QTest::addColumn<bool>("runBeyondLast"); // the clear deletes in place
        QTest::addColumn<QString>("failingStatement");
        QTest::newRow("deleting in place") << true << "DELETE FROM TestResults";
        QTest::newRow("building the cleared store") << false << "INSERT INTO main.";
        QTest::newRow("last step of the cleared store") << false << "PRAGMA main.user_version";
    }
    void failedClearKeepsTheRunsAndTheDatabaseOpen()
    {
        QFETCH(bool, runBeyondLast);
        QFETCH(QString, failingStatement);
        Station s;
        s.saveRuns(3);
        if (runBeyondLast)
            s.db().execute(QStringLiteral("INSERT INTO Summary (RunID, PhoneType) VALUES (9, 'GSM')"));
        const QString before = dumpDatabase(s.path);
        s.dialogs.answerMessage(Answer::Yes);
        // The hook lives on the connection object, so it survives the reopen.
        s.db().setStatementHook([&](const QString &sql) {
            if (sql.startsWith(failingStatement))
                throw DatabaseError(DatabaseError::Injected, QStringLiteral("disk I/O error"));
        });
        s.upkeep->ClearResultsDatabase();
        s.db().setStatementHook({});

        QVERIFY(s.db().isOpen());
        QCOMPARE(dumpDatabase(s.path), before);
        QCOMPARE(s.dialogs.messages().size(), 2);
        QCOMPARE(s.dialogs.messages()[1], QStringLiteral("The following error occurred: disk I/O error"));
        QCOMPARE(s.dialogs.asked()[1].title, QStringLiteral("Clearing Results Database"));
        QVERIFY(!QFile::exists(ResultsUpkeep::repairWorkPath(s.path)));
    }

    void clearKeepsTheSchemaAndTheCounters_data()
    {
        QTest::addColumn<bool>("runBeyondLast");
        QTest::newRow("every run cleared (built anew)") << false;
        QTest::newRow("a run numbered past the last kept (deleted in place)") << true;
    }
    void clearKeepsTheSchemaAndTheCounters()
    {
        QFETCH(bool, runBeyondLast);
        Station s(10);
        s.saveRuns(3);
        if (runBeyondLast) {
            s.db().execute(QStringLiteral("INSERT INTO Summary (RunID, PhoneType) VALUES (20, 'GSM')"));
            s.db().execute(QStringLiteral("INSERT INTO TestResults (RunID, TitleType) VALUES (20, 999)"));
        }
        QVERIFY(QFile::setPermissions(s.path, QFile::ReadOwner | QFile::WriteOwner));
        const QFile::Permissions private_ = QFile::permissions(s.path);
        const QString schemaSql =
            QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name <> "
                           "'sqlite_sequence' ORDER BY name");
        const auto schemaBefore = s.db().query(schemaSql).rows;
        const qint64 lastId = s.db().scalar(QStringLiteral("SELECT max(ID) FROM TestResults")).toLongLong();
        const int userVersion = s.db().scalar(QStringLiteral("PRAGMA user_version")).toInt();
        s.dialogs.answerMessage(Answer::Yes);

        s.upkeep->ClearResultsDatabase();

        QCOMPARE(s.dialogs.messages().size(), 1);
        QCOMPARE(s.db().query(schemaSql).rows, schemaBefore);
        QCOMPARE(s.db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), userVersion);
        QCOMPARE(s.config("FirstRecord"), 14);
        QCOMPARE(s.config("LastRecord"), 13);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM Summary")), runBeyondLast ? 1 : 0);
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM TestResults")), runBeyondLast ? 1 : 0);
        QCOMPARE(QFile::permissions(s.path), private_);
        QCOMPARE(s.db().integrityCheck(), QStringLiteral("ok"));
        QVERIFY(!QFile::exists(ResultsUpkeep::repairWorkPath(s.path)));
        // The column limits still hold, and result row ids go on from the last one given.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 s.db().execute(QStringLiteral("INSERT INTO Summary (FirstName) VALUES (?)"),
                                                {QString(51, u'x')}));
        s.saveRuns(1);
        QCOMPARE(s.count(QStringLiteral("SELECT min(ID) FROM TestResults WHERE RunID = 14")),
                 int(lastId + 1));
        Database backup;
        backup.open(ResultsUpkeep::clearBackupPath(s.path), Database::Mode::ReadOnly);
        QCOMPARE(backup.scalar(QStringLiteral("SELECT count(*) FROM Summary")).toInt(),
                 runBeyondLast ? 4 : 3);
    }

    void clearOfAnUnnumberedStoreIsReported()
    {
        // Without a last run number the clear cannot know which runs to drop.
        Station s;
        s.saveRuns(2);
        s.db().execute(QStringLiteral("UPDATE Configuration SET LastRecord = NULL"));
        const QString before = dumpDatabase(s.path);
        s.dialogs.answerMessage(Answer::Yes);
        s.upkeep->ClearResultsDatabase();
        QVERIFY(s.db().isOpen());
        QCOMPARE(dumpDatabase(s.path), before);
        QCOMPARE(s.dialogs.messages().size(), 2);
        QVERIFY2(s.dialogs.messages()[1].startsWith(
                     QStringLiteral("The following error occurred: Invalid use of Null")),
                 qPrintable(s.dialogs.messages()[1]));
    }

    void copyWritesTheFileAndReopens()
    {
        Station s;
        s.saveRuns(2);
        const QString target = s.dir.filePath(QStringLiteral("saved.mdb"));
        QFile::copy(s.path, s.dir.filePath(QStringLiteral("unrelated")));
        QFile::rename(s.dir.filePath(QStringLiteral("unrelated")), target); // an older file is replaced
        s.saveRuns(1);
        s.dialogs.answerFile(target);

        s.upkeep->CopyResultsDatabase();

        QCOMPARE(s.dialogs.asked().size(), 1);
        QCOMPARE(s.dialogs.asked()[0].kind, ScriptedDialogs::Kind::Save);
        QCOMPARE(s.dialogs.asked()[0].title, QStringLiteral("Save Results Database File As"));
        QCOMPARE(s.dialogs.asked()[0].defaultText, QStringLiteral("Database files (*.mdb)|*.mdb|(*.*)|*.*"));
        QVERIFY(s.db().isOpen());
        QVERIFY(!s.dialogs.busy());
        QCOMPARE(dumpDatabase(target), dumpDatabase(s.path));
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM Summary")), 3);
        // No partial file is left beside the copy.
        QCOMPARE(QDir(s.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void copyOntoItselfIsRefused_data()
    {
        QTest::addColumn<QString>("name"); // relative to the temporary folder; "@" marks a link made first
        QTest::newRow("same name") << QStringLiteral("results.mdb");
        QTest::newRow("through a symbolic link") << QStringLiteral("@link.mdb");
        QTest::newRow("through a linked folder") << QStringLiteral("@folder/results.mdb");
        QTest::newRow("relative parts") << QStringLiteral("sub/../results.mdb");
    }
    void copyOntoItselfIsRefused()
    {
        QFETCH(QString, name);
        Station s;
        s.saveRuns(2);
        QDir(s.dir.path()).mkdir(QStringLiteral("sub"));
        QFile::link(s.path, s.dir.filePath(QStringLiteral("link.mdb")));
        QFile::link(s.dir.path(), s.dir.filePath(QStringLiteral("folder")));
        const QString chosen = s.dir.filePath(name.startsWith(u'@') ? name.mid(1) : name);
        const QString before = dumpDatabase(s.path);
        s.dialogs.answerFile(chosen);

        s.upkeep->CopyResultsDatabase();

        QCOMPARE(s.dialogs.messages(),
                 QStringList({QStringLiteral("The Results database file can not be copied into itself ")}));
        QCOMPARE(s.dialogs.asked()[1].title, QStringLiteral("Copying Database Error"));
        QCOMPARE(s.dialogs.asked()[1].icon, Dialogs::Icon::Exclamation);
        QVERIFY(s.db().isOpen());
        QVERIFY(QFileInfo(s.dir.filePath(QStringLiteral("link.mdb"))).isSymLink());
        QCOMPARE(dumpDatabase(s.path), before);
    }

    void copyCancelledDoesNothing()
    {
        Station s;
        s.dialogs.answerFile(std::nullopt);
        s.upkeep->CopyResultsDatabase();
        QCOMPARE(s.dialogs.messages(), QStringList());
        QVERIFY(s.db().isOpen());
        QCOMPARE(QDir(s.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void failedCopyReopensAndReports()
    {
        Station s;
        s.dialogs.answerFile(s.dir.filePath(QStringLiteral("missing/folder/saved.mdb")));
        s.upkeep->CopyResultsDatabase();
        QVERIFY(s.db().isOpen());
        QCOMPARE(s.dialogs.messages().size(), 1);
        QVERIFY(s.dialogs.messages()[0].startsWith(QStringLiteral("The following error occurred: ")));
        QCOMPARE(s.dialogs.asked()[1].title, QStringLiteral("Copying Database Error"));
        QVERIFY(!s.dialogs.busy());
    }

    void copyOntoAnotherOpenDatabaseIsRefused()
    {
        Station s;
        const QString other = s.dir.filePath(QStringLiteral("other.mdb"));
        makeResultsFile(other, 5);
        s.publics.PathLossDb.open(other);
        const QString before = dumpDatabase(other);
        s.dialogs.answerFile(other);
        s.upkeep->CopyResultsDatabase();
        QCOMPARE(dumpDatabase(other), before);
        QCOMPARE(s.dialogs.messages().size(), 1);
        QVERIFY(s.dialogs.messages()[0].startsWith(QStringLiteral("The following error occurred: ")));
    }

    void repairWithAnEmptyField()
    {
        Station s;
        s.upkeep->RepairDatabase(QStringLiteral("   "));
        QCOMPARE(s.dialogs.messages(), QStringList({QStringLiteral("Invalid Source database path.")}));
        QCOMPARE(s.dialogs.asked()[0].icon, Dialogs::Icon::Critical);
        QCOMPARE(s.dialogs.asked()[0].title, QString());
    }

    void repairOfAGoodFileLeavesNothingBehind()
    {
        Station s;
        s.saveRuns(3);
        const QString file = s.dir.filePath(QStringLiteral("copy.mdb"));
        QVERIFY(QFile::copy(s.path, file));
        // A file kept private stays private.
        const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(QFile::setPermissions(file, own));
        const QFile::Permissions private_ = QFile::permissions(file);
        const QString before = dumpDatabase(file);
        s.upkeep->RepairDatabase(QStringLiteral("  ") + file + QStringLiteral(" "));
        QCOMPARE(s.dialogs.messages(), QStringList());
        QCOMPARE(QFile::permissions(file), private_);
        QVERIFY(!s.dialogs.busy());
        QCOMPARE(dumpDatabase(file), before);
        QVERIFY(!QFile::exists(ResultsUpkeep::repairBackupPath(file)));
        QVERIFY(!QFile::exists(ResultsUpkeep::repairWorkPath(file)));
    }

    void repairMendsADamagedIndex()
    {
        Station s;
        s.saveRuns(3);
        const QString file = s.dir.filePath(QStringLiteral("copy.mdb"));
        QVERIFY(QFile::copy(s.path, file));
        damageIndex(file);
        {
            Database check;
            check.open(file, Database::Mode::ReadOnly);
            QVERIFY(check.integrityCheck() != QStringLiteral("ok"));
        }
        s.upkeep->RepairDatabase(file);
        QCOMPARE(s.dialogs.messages(), QStringList());
        Database check;
        check.open(file, Database::Mode::ReadOnly);
        QCOMPARE(check.integrityCheck(), QStringLiteral("ok"));
        QCOMPARE(check.scalar(QStringLiteral("SELECT count(*) FROM TestResults")).toInt(), 15);
    }

    void repairLeavesAnUnmendableFileUntouched()
    {
        Station s;
        s.saveRuns(40, 30);
        const QString file = s.dir.filePath(QStringLiteral("copy.mdb"));
        QVERIFY(QFile::copy(s.path, file));
        damageTable(file);
        const QByteArray before = fileHash(file);

        s.upkeep->RepairDatabase(file);

        QCOMPARE(fileHash(file), before);
        QCOMPARE(s.dialogs.messages().size(), 1);
        QVERIFY(s.dialogs.messages()[0].startsWith(QStringLiteral("The following error occurred:  ")));
        QCOMPARE(s.dialogs.asked()[0].title, QStringLiteral("Repair Database Error"));
        QVERIFY(!QFile::exists(ResultsUpkeep::repairBackupPath(file)));
        QVERIFY(!QFile::exists(ResultsUpkeep::repairWorkPath(file)));
    }

    void repairThroughALinkRepairsTheFileAndKeepsTheLink()
    {
        Station s;
        s.saveRuns(3);
        const QString file = s.dir.filePath(QStringLiteral("copy.mdb"));
        const QString link = s.dir.filePath(QStringLiteral("link.mdb"));
        QVERIFY(QFile::copy(s.path, file));
        QVERIFY(QFile::link(file, link));
        damageIndex(file);
        s.upkeep->RepairDatabase(link);
        QCOMPARE(s.dialogs.messages(), QStringList());
        QVERIFY(QFileInfo(link).isSymLink());
        Database check;
        check.open(file, Database::Mode::ReadOnly);
        QCOMPARE(check.integrityCheck(), QStringLiteral("ok"));
    }

    void copyThroughALinkWritesTheLinkedFile()
    {
        Station s;
        s.saveRuns(2);
        const QString file = s.dir.filePath(QStringLiteral("saved.mdb"));
        const QString link = s.dir.filePath(QStringLiteral("saved-link.mdb"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older copy");
        old.close();
        QVERIFY(QFile::link(file, link));
        s.dialogs.answerFile(link);
        s.upkeep->CopyResultsDatabase();
        QCOMPARE(s.dialogs.messages(), QStringList());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(dumpDatabase(file), dumpDatabase(s.path));
    }

    void failedRepairAfterAKilledSaveLeavesNoHalfRun()
    {
        Station s;
        const QString live = s.dir.filePath(QStringLiteral("live.mdb"));
        const QString file = s.dir.filePath(QStringLiteral("killed.mdb"));
        makeResultsFile(live);
        {
            // A save as a kill leaves it: part of its pages already in the
            // file (a small cache spills them), the old ones in a hot journal.
            Database db;
            db.open(live);
            db.execute(QStringLiteral("PRAGMA cache_size = 10"));
            Database::Transaction save(db);
            db.execute(QStringLiteral("UPDATE Configuration SET LastRecord = 1"));
            db.execute(QStringLiteral("INSERT INTO Summary (RunID, PhoneType) VALUES (1, 'CDMA')"));
            for (int i = 0; i < 3000; ++i)
                db.execute(
                    QStringLiteral("INSERT INTO TestResults (RunID, Title, TitleType) VALUES (1, ?, 5)"),
                    {QStringLiteral("Step %1 RF Power").arg(i, 24, 10, QLatin1Char('0'))});
            QVERIFY(QFile::exists(live + QStringLiteral("-journal")));
            QVERIFY(QFile::copy(live, file));
            QVERIFY(QFile::copy(live + QStringLiteral("-journal"), file + QStringLiteral("-journal")));
        }
        // The compaction fails: a folder with content holds its work file's place.
        QVERIFY(QDir().mkpath(ResultsUpkeep::repairWorkPath(file) + QStringLiteral("/taken")));

        s.upkeep->RepairDatabase(file);

        QCOMPARE(s.dialogs.messages().size(), 1);
        QCOMPARE(s.dialogs.asked()[0].title, QStringLiteral("Compact Database Error"));
        Database check;
        check.open(file, Database::Mode::ReadOnly);
        QCOMPARE(check.integrityCheck(), QStringLiteral("ok"));
        // The run is whole or absent, and the numbering agrees with what is there.
        const int summaries = check.scalar(QStringLiteral("SELECT count(*) FROM Summary")).toInt();
        const int lines = check.scalar(QStringLiteral("SELECT count(*) FROM TestResults")).toInt();
        QCOMPARE(lines, summaries == 0 ? 0 : 3000);
        QCOMPARE(check.scalar(QStringLiteral("SELECT LastRecord FROM Configuration")).toInt(), summaries);
    }

    void repairOfAMissingFileIsReported()
    {
        Station s;
        s.upkeep->RepairDatabase(s.dir.filePath(QStringLiteral("nowhere.mdb")));
        QCOMPARE(s.dialogs.messages().size(), 1);
        QVERIFY(!QFile::exists(s.dir.filePath(QStringLiteral("nowhere.mdb"))));
    }

    void repairOfTheOpenResultsDatabaseReopensIt()
    {
        Station s;
        s.saveRuns(3);
        // The clear's copy of earlier runs must survive any repair.
        const QString clearCopy = ResultsUpkeep::clearBackupPath(s.path);
        QVERIFY(QFile::copy(s.path, clearCopy));
        const QByteArray clearCopyHash = fileHash(clearCopy);
        s.saveRuns(1);

        s.upkeep->RepairDatabase(s.path);

        QCOMPARE(s.dialogs.messages(), QStringList());
        QVERIFY(s.db().isOpen());
        QCOMPARE(fileHash(clearCopy), clearCopyHash);
        // The reopened connection reads and writes the repaired file itself.
        s.saveRuns(1);
        Database other;
        other.open(s.path, Database::Mode::ReadOnly);
        QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM Summary")).toInt(), 5);
    }

    void repairOfAFileHeldElsewhereIsRefused()
    {
        Station s;
        s.saveRuns(2);
        Database elsewhere; // say, a report's own connection
        elsewhere.open(s.path, Database::Mode::ReadOnly);
        const QByteArray before = fileHash(s.path);
        s.upkeep->RepairDatabase(s.path);
        QCOMPARE(fileHash(s.path), before);
        QCOMPARE(s.dialogs.messages().size(), 1);
        QVERIFY(s.db().isOpen());
        QVERIFY(!QFile::exists(ResultsUpkeep::repairBackupPath(s.path)));
    }

    // --- files replaced by a rename ---
    void aFileThisUserMayNotWriteIsLeftAlone_data() { replacingCommands(); }
    void aFileThisUserMayNotWriteIsLeftAlone()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        Station s;
        const QString file = s.fileReplacedBy(command);
        // A folder the user may write, holding a file only its owner may read.
        QVERIFY(openFolderToAll(s.dir.path()));
        QVERIFY(setMode(file, 0444));
        const QByteArray before = fileHash(file);
        const QStringList filesBefore = QDir(s.dir.path()).entryList(QDir::Files | QDir::Hidden);
        s.dialogs.clear();
        {
            const PermissionsBind asOtherUser;
            if (!asOtherUser.bound())
                QSKIP(PermissionsBind::skipReason());
            s.replaceBy(command, file);
        }
        QCOMPARE(fileHash(file), before);
        QCOMPARE(QDir(s.dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QVERIFY(s.db().isOpen());
        QCOMPARE(s.count(QStringLiteral("SELECT count(*) FROM Summary")), 3);
        const QString refusal = s.dialogs.messages().last();
        QVERIFY2(refusal.contains(QFileInfo(file).canonicalFilePath()) &&
                     refusal.contains(QLatin1String("cannot be written by this user")),
                 qPrintable(refusal));
        QCOMPARE(s.dialogs.asked().last().title, title);
        QVERIFY(!s.dialogs.busy());
    }

    void theReplacementKeepsOwnerAndMode_data() { replacingCommands(); }
    void theReplacementKeepsOwnerAndMode()
    {
        QFETCH(QString, command);
        Station s;
        const QString file = s.fileReplacedBy(command);
        // Only the superuser may give a file to another user; anyone may keep the mode.
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::chown(QFile::encodeName(file).constData(), PermissionsBind::OtherUser,
                             PermissionsBind::OtherGroup),
                     0);
        QVERIFY(setMode(file, 0640));
        const struct stat before = statOf(file);
        s.dialogs.clear();

        s.replaceBy(command, file);

        QVERIFY2(s.dialogs.messages().size() <= 1, qPrintable(s.dialogs.messages().join(u'\n')));
        const struct stat after = statOf(file);
        QVERIFY(after.st_ino != before.st_ino); // replaced, not written in place
        QCOMPARE(after.st_mode & 07777, mode_t(0640));
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QVERIFY(s.db().isOpen());
    }

    // --- a command cut short ---
    void aKilledCommandLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("replaced");  // the file whose replacement the kill comes before
        QTest::addColumn<QString>("cleanedBy"); // "again": the same command; "start-up"
        QTest::addColumn<int>("mode");          // the copy's, while it exists
        // The store is kept private to its owner and group (0640), a saved copy
        // to its owner (0600); a new file would have the process's default 0644.
        QTest::newRow("clear, cleared again") << "clear"
                                              << "results.bku"
                                              << "again" << 0640;
        QTest::newRow("clear, then start-up") << "clear"
                                              << "results.bku"
                                              << "start-up" << 0640;
        QTest::newRow("repair, repaired again") << "repair"
                                                << "results.rbk"
                                                << "again" << 0640;
        QTest::newRow("repair, then start-up") << "repair"
                                               << "results.rbk"
                                               << "start-up" << 0640;
        QTest::newRow("copy, copied again") << "copy"
                                            << "saved.mdb"
                                            << "again" << 0600;
    }
    void aKilledCommandLeavesNothingBehind()
    {
        QFETCH(QString, command);
        QFETCH(QString, replaced);
        QFETCH(QString, cleanedBy);
        QFETCH(int, mode);
        const UsualFileMask usualMask;
        Station s;
        const QString copyTarget = s.fileReplacedBy(command);
        QVERIFY(setMode(s.path, 0640));
        if (command == QLatin1String("copy"))
            QVERIFY(setMode(copyTarget, 0600));

        // The station killed just before its copy would take the file's place.
        QProcess station;
        station.setProcessChannelMode(QProcess::ForwardedChannels);
        station.start(QCoreApplication::applicationFilePath(),
                      {KilledCommandArgument, command, replaced, s.path, copyTarget});
        QVERIFY2(station.waitForStarted(test::PeerWaitMs), qPrintable(station.errorString()));
        if (!station.waitForFinished(test::PeerWaitMs)) {
            station.kill();
            station.waitForFinished(test::PeerWaitMs);
            QFAIL("the command did not end within the peer's waiting time");
        }
        QVERIFY2(station.exitStatus() == QProcess::CrashExit && station.exitCode() == SIGKILL,
                 qPrintable(QStringLiteral("the command was not killed (exit %1)").arg(station.exitCode())));
        const QStringList leftovers = partsIn(s.dir.path());
        QCOMPARE(leftovers.size(), 1);
        QVERIFY(DatabaseFiles::isPartName(leftovers.first(), replaced));
        QCOMPARE(statOf(s.dir.filePath(leftovers.first())).st_mode & 07777, mode_t(mode));

        // Files of the same shape that the station did not make.
        const QString uuid = QUuid::createUuid().toString(QUuid::Id128);
        const QStringList others{u'.' + replaced + QStringLiteral(".not-a-uuid.part"),
                                 u'.' + replaced + u'.' + uuid.toUpper() + QStringLiteral(".part"),
                                 u'.' + replaced + u'.' + QUuid::createUuid().toString() +
                                     QStringLiteral(".part"),
                                 u'.' + replaced + u'.' + uuid + QStringLiteral(".part.old"),
                                 u'.' + replaced + u'.' + uuid.left(31) + QStringLiteral(".part"),
                                 QStringLiteral(".other.mdb.") + uuid + QStringLiteral(".part")};
        for (const QString &name : others) {
            QFile other(s.dir.filePath(name));
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("the operator's own");
        }
        // A folder and a link of exactly a copy's name are no copies.
        const QString folder = u'.' + replaced + u'.' + QUuid::createUuid().toString(QUuid::Id128) + ".part";
        QVERIFY(QDir(s.dir.path()).mkpath(folder + QStringLiteral("/inside")));
        const QString link = u'.' + replaced + u'.' + QUuid::createUuid().toString(QUuid::Id128) + ".part";
        QVERIFY(QFile::link(s.dir.filePath(others.first()), s.dir.filePath(link)));

        if (cleanedBy == QLatin1String("again")) {
            s.dialogs.clear();
            s.replaceBy(command, copyTarget);
            QCOMPARE(s.dialogs.messages().size(), command == QLatin1String("clear") ? 1 : 0);
        } else {
            s.db().close();
            s.publics.Catalogue = test::catalogueText;
            DatabaseOpener opener(s.publics, s.dialogs, QStringLiteral("Orvel"), s.dir.path());
            QCOMPARE(opener.OpenResultsDb(), DatabaseOpener::Outcome::Found);
        }

        QVERIFY(!QFile::exists(s.dir.filePath(leftovers.first())));
        QStringList kept = others;
        kept << folder << link;
        kept.sort();
        QStringList left =
            QDir(s.dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.removeIf([](const QString &name) { return !name.startsWith(u'.'); });
        left.sort();
        QCOMPARE(left, kept);
        QVERIFY(QFileInfo::exists(s.dir.filePath(folder + QStringLiteral("/inside"))));
        QCOMPARE(test::readFile(s.dir.filePath(others.first())), QByteArray("the operator's own"));
        QVERIFY(s.db().isOpen());
    }

    void leftoverNamesAreExactlyTheStationsOwn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("own");
        const QString uuid = QStringLiteral("0f8fad5bd9cb469fa16570867728950e");
        QTest::newRow("as the station makes it") << ".results.bku." + uuid + ".part" << true;
        QTest::newRow("a fresh one") << ".results.bku." + QUuid::createUuid().toString(QUuid::Id128) + ".part"
                                     << true;
        QTest::newRow("another file's") << ".results.mdb." + uuid + ".part" << false;
        QTest::newRow("a longer file name") << ".results.bku.bku." + uuid + ".part" << false;
        QTest::newRow("another character for the name's dot") << ".resultsxbku." + uuid + ".part" << false;
        QTest::newRow("not hidden") << "results.bku." + uuid + ".part" << false;
        QTest::newRow("capitals") << ".results.bku." + uuid.toUpper() + ".part" << false;
        QTest::newRow("not a random uuid") << ".results.bku.0f8fad5bd9cb169fa16570867728950e.part" << false;
        QTest::newRow("another variant") << ".results.bku.0f8fad5bd9cb469fc16570867728950e.part" << false;
        QTest::newRow("with dashes") << ".results.bku.0f8fad5b-d9cb-469f-a165-70867728950e.part" << false;
        QTest::newRow("a digit short") << ".results.bku.0f8fad5bd9cb469fa16570867728950.part" << false;
        QTest::newRow("ending otherwise") << ".results.bku." + uuid + ".partial" << false;
    }
    void leftoverNamesAreExactlyTheStationsOwn()
    {
        QFETCH(QString, name);
        QFETCH(bool, own);
        QCOMPARE(DatabaseFiles::isPartName(name, QStringLiteral("results.bku")), own);
        QVERIFY(DatabaseFiles::isPartName(
            QFileInfo(DatabaseFiles::partPath(QStringLiteral("/r/results.bku"))).fileName(),
            QStringLiteral("results.bku")));
    }

    void theNewFilesAreAsPrivateAsTheFileTheyReplace_data() { replacingCommands(); }
    void theNewFilesAreAsPrivateAsTheFileTheyReplace()
    {
        QFETCH(QString, command);
        const UsualFileMask usualMask;
        Station s;
        const QString file = s.fileReplacedBy(command);
        // Readable by the group, as no new file here would be by default.
        QVERIFY(setMode(s.path, 0660));
        QVERIFY(setMode(file, 0660));
        // The modes of what is about to take a file's place: a hidden copy or
        // a work file, as the command made it.
        QStringList modes;
        const auto seen = [&](const QString &replaced) {
            const QString folder = QFileInfo(replaced).absolutePath();
            QStringList candidates{ResultsUpkeep::repairWorkPath(replaced)};
            for (const QString &name : partsIn(folder))
                candidates << folder + u'/' + name;
            for (const QString &candidate : std::as_const(candidates)) {
                if (QFileInfo::exists(candidate))
                    modes << QFileInfo(candidate).fileName() + QStringLiteral(": ") +
                                 QString::number(statOf(candidate).st_mode & 07777, 8);
            }
        };
        s.upkeep->setReplaceHook(seen);
        s.dialogs.clear();
        if (command == QLatin1String("compact")) {
            DatabaseCompactor compactor(s.dialogs, test::catalogueText);
            compactor.setFaultHook([&](DatabaseCompactor::Step step) {
                if (step == DatabaseCompactor::Step::Replace)
                    seen(QFileInfo(s.path).canonicalFilePath());
            });
            QVERIFY(compactor.CompactDb(s.db(), s.path));
        } else {
            s.replaceBy(command, file);
        }
        QVERIFY2(s.dialogs.messages().size() <= 1, qPrintable(s.dialogs.messages().join(u'\n')));
        QVERIFY(!modes.isEmpty());
        for (const QString &seenMode : std::as_const(modes))
            QVERIFY2(seenMode.endsWith(QLatin1String(": 660")), qPrintable(modes.join(QStringLiteral(", "))));
    }

    void aCopyCutShortByAFullDiskSaysWhy()
    {
        Station s;
        s.saveRuns(20, 30);
        const QString target = s.dir.filePath(QStringLiteral("saved.mdb"));
        s.dialogs.answerFile(target);
        {
            // The disk fills up half-way through the copy.
            test::FileSizeLimit fullDisk(rlim_t(QFileInfo(s.path).size() / 2));
            QVERIFY(fullDisk.set());
            s.upkeep->CopyResultsDatabase();
        }
        QCOMPARE(s.dialogs.messages().size(), 1);
        const QString message = s.dialogs.messages().first();
        QVERIFY2(message.startsWith(QStringLiteral("The following error occurred: Could not copy")) &&
                     message.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(message));
        QVERIFY(!QFile::exists(target));
        QCOMPARE(partsIn(s.dir.path()), QStringList());
        QVERIFY(s.db().isOpen());
    }

    void backupNamesNeverNameTheFileItself_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("repair");
        QTest::newRow("mdb") << QStringLiteral("/r/results.mdb") << QStringLiteral("/r/results.bku")
                             << QStringLiteral("/r/results.rbk");
        QTest::newRow("ends in bku") << QStringLiteral("/r/old.bku") << QStringLiteral("/r/old.bku.bku")
                                     << QStringLiteral("/r/old.rbk");
        QTest::newRow("ends in rbk") << QStringLiteral("/r/x.rbk") << QStringLiteral("/r/x.bku")
                                     << QStringLiteral("/r/x.rbk.rbk");
    }
    void backupNamesNeverNameTheFileItself()
    {
        QFETCH(QString, path);
        QFETCH(QString, clear);
        QFETCH(QString, repair);
        QCOMPARE(ResultsUpkeep::clearBackupPath(path), clear);
        QCOMPARE(ResultsUpkeep::repairBackupPath(path), repair);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 6 && arguments.at(1) == KilledCommandArgument)
        return runKilledCommand(arguments);
    TestResultsUpkeep test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ResultsUpkeep.moc"
