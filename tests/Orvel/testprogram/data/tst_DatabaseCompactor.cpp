/*
 * Exercises DatabaseCompactor on real SQLite files, with a fresh temporary directory for each
 * test: init builds a station file bloated by a table filled and then dropped, and each test
 * compacts it or stages files beside it. ScriptedDialogs records what would be asked of the user,
 * so tests check both CompactDb's result and the messages and busy-indicator balance. A fault hook
 * receives the Step the compactor has reached, and lets a test look at the directory mid-run,
 * damage the work copy, or throw to force a failure. Afterwards the tests check the connection,
 * its data, the file's hash or size, and which files remain.
 */
#include "Orvel/testprogram/data/DatabaseCompactor.h"
#include "TestFixtures.h"

#include "common/ScriptedDialogs.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace vesk;

namespace {

// Succeeds only if the file opens and every byte is written, so a short write fails the calling
// QVERIFY.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Uses the error_code overload, so a failed link returns false instead of throwing. encodeName
// gives the path in the local file-system encoding.
bool hardLink(const QString &existing, const QString &name)
{
    std::error_code error;
    std::filesystem::create_hard_link(QFile::encodeName(existing).toStdString(),
                                      QFile::encodeName(name).toStdString(), error);
    return !error;
}

// Hidden and system entries are included and . and .. are left out, so a comparison sees dotfiles
// and symbolic links too. Sorting by name makes the lists comparable with the sorted expected
// lists below.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

// Needed so that Step can serve as a QTest data column in
// failureAtAnyStepLeavesTheFileAsItWas_data.
Q_DECLARE_METATYPE(DatabaseCompactor::Step)

class tst_DatabaseCompactor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void fileNames_data();
    void fileNames();
    void compactsInPlace();
    void aCompactionCutShortGivesWayToTheNext();
    void leftoversAreOnlyTheCompactionsOwn_data();
    void leftoversAreOnlyTheCompactionsOwn();
    void failureAtAnyStepLeavesTheFileAsItWas_data();
    void failureAtAnyStepLeavesTheFileAsItWas();
    void damagedCopyDoesNotReplaceTheFile();
    void fileOpenElsewhereIsNotCompacted();
    void compactingThroughALinkKeepsTheLink();
    void compactedFileKeepsItsPermissions();
    void otherCatalogueTexts();

private:
    QString makeBloatedFile();
    // Replaced in every init, so the previous test's directory and all its files are removed
    // before the next test runs.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void tst_DatabaseCompactor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Every test starts from this bloated file at results.mdb inside m_dir.
    m_file = makeBloatedFile();
}

// A file with much free space: a large table made and dropped again.
QString tst_DatabaseCompactor::makeBloatedFile()
{
    // The free space comes from about 2000 × 200 = 400,000 characters of rows. Compaction must
    // reclaim it, and the size checks expect the result to shrink below a quarter of its earlier
    // size.
    const QString file = test::makeStationFile(m_dir->filePath("results.mdb"), "results", "TEST RESULTS");
    Database db;
    db.open(file);
    db.execute("CREATE TABLE bulk (x TEXT)");
    {
        // One transaction keeps the 2000 inserts to a single commit.
        Database::Transaction t(db);
        for (int i = 0; i < 2000; ++i)
            db.execute("INSERT INTO bulk VALUES (?)", {QString(200, QChar(u'a' + i % 26))});
        t.commit();
    }
    // Gives the Configuration row whose LastRecord the tests later read back as 5, as proof that
    // data survives.
    db.execute("INSERT INTO Configuration VALUES (5, 1, 1000)");
    // Dropping the table frees its pages without shrinking the file.
    db.execute("DROP TABLE bulk");
    return file;
}

void tst_DatabaseCompactor::fileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QString>("work");
    // Only the last suffix is replaced: "my.plans.mdb" becomes "my.plans.bak", and a path with no
    // suffix gets one appended.
    QTest::newRow("results") << "/d/results.mdb"
                             << "/d/results.bak"
                             << "/d/results.new";
    QTest::newRow("dots in the name") << "/d/my.plans.mdb"
                                      << "/d/my.plans.bak"
                                      << "/d/my.plans.new";
    QTest::newRow("no extension") << "/d/results"
                                  << "/d/results.bak"
                                  << "/d/results.new";
    // When the database already ends in .bak, replacing the suffix would give the database's own
    // name, so ".bak" is appended instead. The work name still replaces the suffix.
    QTest::newRow("a database named .bak") << "/d/x.bak"
                                           << "/d/x.bak.bak"
                                           << "/d/x.new";
    // The check ignores case: "x.NEW" is treated like ".new", so the work name becomes
    // "x.NEW.new". The backup name replaces the suffix as usual.
    QTest::newRow("a database named .new") << "/d/x.NEW"
                                           << "/d/x.bak"
                                           << "/d/x.NEW.new";
}

void tst_DatabaseCompactor::fileNames()
{
    QFETCH(QString, path);
    QFETCH(QString, backup);
    QFETCH(QString, work);
    QCOMPARE(DatabaseCompactor::backupPath(path), backup);
    QCOMPARE(DatabaseCompactor::workPath(path), work);
}

void tst_DatabaseCompactor::compactsInPlace()
{
    // Stale files of an earlier failure are replaced and cleared away.
    for (const QString &stale : {m_dir->filePath("results.bak"), m_dir->filePath("results.new")}) {
        QFile f(stale);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("stale");
    }
    // Measured with the stale files in place; only m_file's own size matters for the shrink check.
    const qint64 before = QFileInfo(m_file).size();
    ScriptedDialogs dialogs;
    Database db;
    db.open(m_file);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    QVERIFY(compactor.CompactDb(db, m_file));

    // A successful run asks nothing, and every busy indicator it raised has been lowered again.
    QVERIFY(dialogs.asked().isEmpty());
    QCOMPARE(dialogs.busyDepth(), 0);
    // The connection passed in is open again on the compacted file, with the data it held before.
    QVERIFY(db.isOpen());
    QCOMPARE(db.scalar("SELECT LastRecord FROM Configuration").toInt(), 5);
    QVERIFY(QFileInfo(m_file).size() < before / 4);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("results.bak")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("results.new")));
    QCOMPARE(db.integrityCheck(), QStringLiteral("ok"));
    db.execute("UPDATE Configuration SET LastRecord = 6"); // writable again
    db.close();
    // QDir::Files lists only regular files, so this shows that both stale files were removed along
    // with the compaction's own backup and copy.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"results.mdb"});

    // The engine's own command-line tool agrees, where it is installed.
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    // Skipped silently when the sqlite3 tool is not on PATH.
    if (!sqlite3.isEmpty()) {
        QProcess p;
        p.start(sqlite3, {m_file, "PRAGMA integrity_check"});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("ok"));
    }
}

void tst_DatabaseCompactor::aCompactionCutShortGivesWayToTheNext()
{
    // What a compaction killed while the engine wrote its copy leaves: the
    // backup as a second name of the file, half a copy and its journal.
    const QString backup = m_dir->filePath("results.bak");
    const QString copy = m_dir->filePath("results.new");
    // The hard link makes results.bak a second name of the same file, as a killed run would have
    // left it.
    QVERIFY(hardLink(m_file, backup));
    QVERIFY(writeFile(copy, QByteArray(4096, 'c')));
    // A journal next to the half-made copy, which must not survive into the next run.
    QVERIFY(writeFile(copy + "-journal", QByteArray(512, '\x5a')));

    // Inodes tell a second name of the file apart from a copy with the same content.
    const QString fileItself = test::inodeOf(m_file);
    ScriptedDialogs dialogs;
    Database db;
    db.open(m_file);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    QStringList whileChecked;
    QString backupWhileChecked;
    // Only observes; it throws nothing, so the compaction runs to completion.
    compactor.setFaultHook([&](DatabaseCompactor::Step at) {
        if (at != DatabaseCompactor::Step::Verify)
            return;
        whileChecked = entriesOf(m_dir->path());
        backupWhileChecked = test::inodeOf(backup);
    });
    QVERIFY(compactor.CompactDb(db, m_file));
    QVERIFY(dialogs.asked().isEmpty());
    // The backup under its own name, the file's second name; the copy alone.
    QCOMPARE(whileChecked, (QStringList{"results.bak", "results.mdb", "results.new"}));
    // At verification, results.bak must still name the database file's own inode, and the stale
    // copy's journal must be gone.
    QCOMPARE(backupWhileChecked, fileItself);
    QCOMPARE(db.scalar("SELECT LastRecord FROM Configuration").toInt(), 5);
    db.close();
    // Once the run finishes, the backup and the copy are cleared away as well.
    QCOMPARE(entriesOf(m_dir->path()), QStringList{"results.mdb"});
}

void tst_DatabaseCompactor::leftoversAreOnlyTheCompactionsOwn_data()
{
    QTest::addColumn<QString>("database");
    // Files made beside it, each "name:how": "link" a second (hard) name of
    // the database, "symlink" a symbolic link to it, "copy" a file of its
    // own with its content, "junk" some other content.
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QStringList>("left");
    // Each row lists the entries made beside the database and the exact sorted directory listing
    // expected after removeLeftovers.
    QTest::newRow("the backup a second name")
        << "results.mdb" << QStringList{"results.bak:link"} << QStringList{"results.mdb"};
    QTest::newRow("both backup names second names")
        << "results.mdb" << QStringList{"results.bak:link", "results.mdb.bak:link"}
        << QStringList{"results.mdb"};
    // A backup that is a separate file is kept even with equal content: only a second name of the
    // database itself counts as a leftover.
    QTest::newRow("the backup a file of its own")
        << "results.mdb" << QStringList{"results.bak:copy"} << QStringList{"results.bak", "results.mdb"};
    QTest::newRow("the backup a symbolic link")
        << "results.mdb" << QStringList{"results.bak:symlink"} << QStringList{"results.bak", "results.mdb"};
    // The work copy is removed together with its -journal, -wal and -shm side files.
    QTest::newRow("a half-made copy with its side files")
        << "results.mdb"
        << QStringList{"results.new:junk", "results.new-journal:junk", "results.new-wal:junk",
                       "results.new-shm:junk"}
        << QStringList{"results.mdb"};
    // The database's own journal, other suffixes, other base names and a doubled ".new.new" are
    // all kept, even when they are hard links.
    QTest::newRow("names of other files")
        << "results.mdb"
        << QStringList{"results.mdb-journal:junk", "results.bku:copy", "results.rbk:copy",    "old.bak:link",
                       "results.old:link",         "other.new:junk",   "results.new.new:junk"}
        << QStringList{"old.bak",         "other.new",   "results.bku", "results.mdb", "results.mdb-journal",
                       "results.new.new", "results.old", "results.rbk"};
    // With a database named x.bak, the backup name x.bak.bak is removed as a link. x.bak-journal
    // is the database's own journal and stays.
    QTest::newRow("a database named .bak") << "x.bak" << QStringList{"x.bak.bak:link", "x.bak-journal:junk"}
                                           << QStringList{"x.bak", "x.bak-journal"};
    // Here x.new.new is the work name and is removed with its journal, but x.new-journal belongs
    // to the database.
    QTest::newRow("a database named .new")
        << "x.new" << QStringList{"x.new.new:junk", "x.new-journal:junk", "x.new.new-journal:junk"}
        << QStringList{"x.new", "x.new-journal"};
    // With no database file present, nothing is removed, whatever the names beside it.
    QTest::newRow("no database") << ""
                                 << QStringList{"results.bak:junk", "results.new:junk",
                                                "results.new-journal:junk"}
                                 << QStringList{"results.bak", "results.new", "results.new-journal"};
}

void tst_DatabaseCompactor::leftoversAreOnlyTheCompactionsOwn()
{
    QFETCH(QString, database);
    QFETCH(QStringList, made);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Without a database, the path is still given so that the leftover names derive from
    // results.mdb.
    const QString file = dir.filePath(database.isEmpty() ? QStringLiteral("results.mdb") : database);
    if (!database.isEmpty())
        QVERIFY(writeFile(file, "the database"));
    for (const QString &entry : made) {
        // "name:how" is split at the first colon: section 0 is the name, and everything after it
        // is how the entry is made.
        const QString name = dir.filePath(entry.section(u':', 0, 0));
        const QString how = entry.section(u':', 1);
        if (how == QLatin1String("link"))
            QVERIFY(hardLink(file, name));
        else if (how == QLatin1String("symlink"))
            QVERIFY(QFile::link(file, name));
        else
            QVERIFY(writeFile(name, how == QLatin1String("copy") ? "the database" : "junk"));
    }
    // Called statically, with no open connection or compactor object.
    DatabaseCompactor::removeLeftovers(file);
    QCOMPARE(entriesOf(dir.path()), left);
    // The database's content must come through untouched.
    if (!database.isEmpty()) {
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the database"));
    }
}

void tst_DatabaseCompactor::failureAtAnyStepLeavesTheFileAsItWas_data()
{
    QTest::addColumn<DatabaseCompactor::Step>("step");
    QTest::newRow("backup") << DatabaseCompactor::Step::Backup;
    QTest::newRow("compact") << DatabaseCompactor::Step::Compact;
    QTest::newRow("verify") << DatabaseCompactor::Step::Verify;
    QTest::newRow("sync") << DatabaseCompactor::Step::Sync;
    QTest::newRow("close") << DatabaseCompactor::Step::Close;
    QTest::newRow("replace") << DatabaseCompactor::Step::Replace;
    QTest::newRow("reopen") << DatabaseCompactor::Step::Reopen;
    QTest::newRow("remove backup") << DatabaseCompactor::Step::RemoveBackup;
}

void tst_DatabaseCompactor::failureAtAnyStepLeavesTheFileAsItWas()
{
    QFETCH(DatabaseCompactor::Step, step);
    const QByteArray before = test::fileHash(m_file);
    ScriptedDialogs dialogs;
    Database db;
    db.open(m_file);
    // Read before compaction so the value can be compared afterwards on the same connection.
    const int synchronous = db.scalar("PRAGMA synchronous").toInt();
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    // Throws only at the step given by the current row, so each row fails at exactly one point.
    compactor.setFaultHook([&](DatabaseCompactor::Step at) {
        if (at == step)
            throw DatabaseError(DatabaseError::Injected, "disk full (injected)");
    });
    // A failure comes back as false, with the error shown in a dialog rather than thrown out of
    // CompactDb.
    QVERIFY(!compactor.CompactDb(db, m_file));
    // The connection kept open syncs its writes as before.
    QCOMPARE(db.scalar("PRAGMA synchronous").toInt(), synchronous);

    // Exactly one message: the error text wrapped in the generic sentence, with the default title
    // and an exclamation icon.
    QCOMPARE(dialogs.asked().size(), 1);
    QCOMPARE(dialogs.asked().first().text,
             QStringLiteral("The following error occurred: disk full (injected)"));
    QCOMPARE(dialogs.asked().first().title, QStringLiteral("Database Error"));
    QCOMPARE(dialogs.asked().first().icon, Dialogs::Icon::Exclamation);
    QCOMPARE(dialogs.busyDepth(), 0);
    QVERIFY(db.isOpen());
    QCOMPARE(db.scalar("SELECT LastRecord FROM Configuration").toInt(), 5);
    // No backup, work copy or side file remains, whichever step failed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"results.mdb"});
    db.close();
    // The hash is compared after close, so the file on disk holds exactly its old bytes, even when
    // the failure came after the replace step.
    QCOMPARE(test::fileHash(m_file), before);
}

void tst_DatabaseCompactor::damagedCopyDoesNotReplaceTheFile()
{
    const QByteArray before = test::fileHash(m_file);
    ScriptedDialogs dialogs;
    Database db;
    db.open(m_file);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    // The copy is damaged once written, as a failing disk would leave it:
    // the header of one of its table pages is overwritten.
    compactor.setFaultHook([&](DatabaseCompactor::Step at) {
        if (at != DatabaseCompactor::Step::Verify)
            return;
        const QString work = DatabaseCompactor::workPath(m_file);
        qint64 root = 0;
        qint64 pageSize = 0;
        {
            // Scoped so the read-only connection is closed before the raw bytes are overwritten.
            Database copy;
            copy.open(work, Database::Mode::ReadOnly);
            root =
                copy.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Configuration'").toLongLong();
            pageSize = copy.scalar("PRAGMA page_size").toLongLong();
        }
        QFile file(work);
        // Requiring root > 1 keeps the write away from page 1, whose first bytes are the file's
        // database header rather than a table page header.
        QVERIFY(root > 1 && file.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so page root starts at (root - 1) × pageSize; for example,
        // root 3 with 4096-byte pages gives offset 8192.
        QVERIFY(file.seek((root - 1) * pageSize));
        file.write(QByteArray(8, '\xff'));
    });
    QVERIFY(!compactor.CompactDb(db, m_file));

    QCOMPARE(dialogs.asked().size(), 1);
    // The text is printed when the check fails, to show which message came instead.
    QVERIFY2(dialogs.asked().first().text.contains("is damaged"), qPrintable(dialogs.asked().first().text));
    QVERIFY(db.isOpen());
    QCOMPARE(db.scalar("SELECT LastRecord FROM Configuration").toInt(), 5);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"results.mdb"});
    db.close();
    QCOMPARE(test::fileHash(m_file), before);
}

void tst_DatabaseCompactor::fileOpenElsewhereIsNotCompacted()
{
    const QByteArray before = test::fileHash(m_file);
    ScriptedDialogs dialogs;
    Database db;
    // A second connection of this process on the same file must make the compactor refuse.
    Database grid; // another connection of the program to the same file
    db.open(m_file);
    grid.open(m_file);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    QVERIFY(!compactor.CompactDb(db, m_file));
    QCOMPARE(dialogs.asked().size(), 1);
    // The message names the file that is open elsewhere.
    QVERIFY(dialogs.asked().first().text.contains(m_file));
    QVERIFY(db.isOpen());
    QVERIFY(grid.isOpen());
    // The other connection can still read the data, so the refusal did not disturb it.
    QCOMPARE(grid.scalar("SELECT LastRecord FROM Configuration").toInt(), 5);
    db.close();
    grid.close();
    QCOMPARE(test::fileHash(m_file), before);
}

void tst_DatabaseCompactor::compactingThroughALinkKeepsTheLink()
{
    // The station's database reached through a link: the compacted file must
    // take the linked file's place, not the link's.
    const QString link = m_dir->filePath("linked.mdb");
    // The database is opened and compacted only through the symbolic link.
    QVERIFY(QFile::link(m_file, link));
    const qint64 before = QFileInfo(m_file).size();
    ScriptedDialogs dialogs;
    Database db;
    db.open(link);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    QVERIFY(compactor.CompactDb(db, link));
    QVERIFY(dialogs.asked().isEmpty());
    // The link must still be a link, not replaced by the compacted file.
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(m_file).size() < before / 4);
    QVERIFY(db.isOpen());
    db.execute("UPDATE Configuration SET LastRecord = 6");
    db.close();
    // A write made through the link after compaction must be visible in the linked file itself.
    Database direct;
    direct.open(m_file);
    QCOMPARE(direct.scalar("SELECT LastRecord FROM Configuration").toInt(), 6);
    direct.close();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System),
             (QStringList{"linked.mdb", "results.mdb"}));
}

void tst_DatabaseCompactor::compactedFileKeepsItsPermissions()
{
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
    QVERIFY(QFile::setPermissions(m_file, own));
    // Read back rather than compared with own, since the reported set can hold more flags than
    // were set.
    const QFile::Permissions private_ = QFile::permissions(m_file);
    ScriptedDialogs dialogs;
    Database db;
    db.open(m_file);
    DatabaseCompactor compactor(dialogs, test::catalogueText);
    QVERIFY(compactor.CompactDb(db, m_file));
    QCOMPARE(QFile::permissions(m_file), private_);
}

void tst_DatabaseCompactor::otherCatalogueTexts()
{
    // The merge's own texts, and a database closed by its caller beforehand.
    ScriptedDialogs dialogs;
    Database db;
    // With the two further constructor arguments, the dialog shows the title asserted below, while
    // the text keeps the usual form.
    DatabaseCompactor compactor(dialogs, test::catalogueText, 13492, 13493);
    // Captures nothing; it throws at the compact step to reach the error dialog.
    compactor.setFaultHook([](DatabaseCompactor::Step at) {
        if (at == DatabaseCompactor::Step::Compact)
            throw DatabaseError(DatabaseError::Injected, "locked");
    });
    QVERIFY(!compactor.CompactDb(db, m_file));
    QCOMPARE(dialogs.asked().first().title, QStringLiteral("Compact Database Error"));
    QCOMPARE(dialogs.asked().first().text, QStringLiteral("The following error occurred: locked"));
    // The connection came in closed, yet it is open after the failed run.
    QVERIFY(db.isOpen());
}

// Runs the tests with a core application and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_DatabaseCompactor)
#include "tst_DatabaseCompactor.moc"
