#include "Orvel/testprogram/data/ColumnLimits.h"
#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/DatabaseFiles.h"
#include "Orvel/testprogram/data/Recordset.h"
#include "TestFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vesk;

Q_DECLARE_METATYPE(Database::CopySync)

class tst_Database : public QObject {
    Q_OBJECT

private slots:
    void init();
    void refusesWhatIsNoDatabase_data();
    void refusesWhatIsNoDatabase();
    void readOnlyOpenRefusesWrites();
    void pathsWithUriCharactersOpen();
    void readOnlyAttachRefusesWrites();
    void replacingThroughALinkKeepsTheLink();
    void valuesAreBoundAndNullStaysNull();
    void readRowsGivesEachKindOfValue_data();
    void readRowsGivesEachKindOfValue();
    void readRowsFailsCleanly();
    void readRowsTakesOneStatement_data();
    void readRowsTakesOneStatement();
    void lackedColumns_data();
    void lackedColumns();
    void quoteIdentifier_data();
    void quoteIdentifier();
    void transactionsRollBackUnlessCommitted();
    void rolledBackTransactionLeavesTheFileAsItWas();
    void indexNamesAreUniquePerFile();
    void definitionsReadBack();
    void nameInUseIgnoresCase_data();
    void nameInUseIgnoresCase();
    void nameInUseFollowsSchemaChanges();
    void namesCreatedAreKnownWithoutReadingAgain();
    void recordsetFindsWithoutRegardToCase();
    void recordsetAddEditDelete();
    void connectionsAreCounted();
    void statementHookCanFailAStatement();
    void preparedStatementRunsWithNewValues();
    void rowChangesNameEveryRowChanged();
    void scriptKeepsSemicolonsInsideQuotes();
    void compactIntoKeepsTheConnectionsSettings_data();
    void compactIntoKeepsTheConnectionsSettings();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Database::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_Database::refusesWhatIsNoDatabase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: no file at all
    QTest::addColumn<int>("number");

    QTest::newRow("empty path") << QString() << QByteArray() << int(DatabaseError::FileNotFound);
    QTest::newRow("missing file") << "missing.mdb" << QByteArray() << int(DatabaseError::FileNotFound);
    QByteArray jet(2048, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    QTest::newRow("old Jet file") << "old.mdb" << jet << int(DatabaseError::NotADatabase);
    QTest::newRow("text file") << "notes.mdb" << QByteArray("hello, world\n")
                               << int(DatabaseError::NotADatabase);
    QTest::newRow("empty file") << "empty.mdb" << QByteArray("") << int(DatabaseError::NotADatabase);
    QByteArray damaged(4096, '\x55');
    damaged.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    QTest::newRow("damaged file") << "damaged.mdb" << damaged << int(DatabaseError::NotADatabase);
}

void tst_Database::refusesWhatIsNoDatabase()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, number);

    const QString file = name.isEmpty() ? QString() : path(name);
    if (!content.isNull()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    Database db;
    try {
        db.open(file);
        QFAIL("opened what is no database");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.number(), number);
        if (!file.isEmpty())
            QVERIFY2(e.description().contains(file), qPrintable(e.description()));
    }
    QVERIFY(!db.isOpen());
    // Nothing was created or changed.
    if (content.isNull() && !file.isEmpty())
        QVERIFY(!QFile::exists(file));
    if (!content.isNull()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
}

void tst_Database::readOnlyOpenRefusesWrites()
{
    const QString file =
        test::makeDatabase(path("a.mdb"), "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1);");
    const QByteArray before = test::fileHash(file);
    Database db;
    db.open(file, Database::Mode::ReadOnly);
    QCOMPARE(db.scalar("SELECT x FROM t").toInt(), 1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.execute("INSERT INTO t VALUES (2)"));
    db.close();
    QCOMPARE(test::fileHash(file), before);
}

void tst_Database::pathsWithUriCharactersOpen()
{
    // The file is opened through a URI: characters that mean something there
    // must still name this file and no other.
    const QString file = test::makeDatabase(path("a #1 ?x=%20&mode=ro.mdb"), "CREATE TABLE t (x INTEGER);");
    Database db;
    db.open(file);
    db.execute("INSERT INTO t VALUES (1)");
    QCOMPARE(db.scalar("SELECT count(*) FROM t").toInt(), 1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"a #1 ?x=%20&mode=ro.mdb"});
}

void tst_Database::readOnlyAttachRefusesWrites()
{
    // Attached by the same URI as an open: characters that mean something
    // there still name this file, and the engine refuses any write to it.
    const QString source = test::makeDatabase(path("s #1 ?x=%20&mode=rw.mdb"),
                                              "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (7);");
    const QByteArray before = test::fileHash(source);
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE t (x INTEGER);");
    Database db;
    db.open(file);
    db.attach(source, "source", Database::Mode::ReadOnly);
    db.execute("INSERT INTO main.t SELECT x FROM source.t");
    QCOMPARE(db.scalar("SELECT x FROM main.t").toInt(), 7);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.execute("INSERT INTO source.t VALUES (8)"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.attach(path("missing.mdb"), "gone", Database::Mode::ReadOnly));
    db.close();
    QCOMPARE(test::fileHash(source), before);
    QVERIFY(!QFileInfo::exists(path("missing.mdb")));
}

void tst_Database::replacingThroughALinkKeepsTheLink()
{
    const QString real = test::makeDatabase(path("real.mdb"), "CREATE TABLE old (x INTEGER);");
    const QString link = path("link.mdb");
    QVERIFY(QFile::link(real, link));
    QCOMPARE(DatabaseFiles::realFile(link), QFileInfo(real).canonicalFilePath());
    // A name that leads to no file yet is taken as given.
    QCOMPARE(DatabaseFiles::realFile(path("new.mdb")), path("new.mdb"));

    const QString work = test::makeDatabase(path("work.mdb"), "CREATE TABLE new (x INTEGER);");
    DatabaseFiles::replaceFile(work, DatabaseFiles::realFile(link));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(!QFileInfo::exists(work));
    Database db;
    db.open(link);
    QVERIFY(db.tableExists("new"));
    db.close();

    // A failed replacement says so and moves nothing.
    const QByteArray before = test::fileHash(real);
    try {
        DatabaseFiles::replaceFile(path("missing.mdb"), real);
        QFAIL("a missing file replaced another");
    } catch (const DatabaseError &error) {
        QCOMPARE(error.number(), qint32(DatabaseError::FileError));
        QVERIFY(error.description().contains(real));
    }
    QCOMPARE(test::fileHash(real), before);
}

void tst_Database::valuesAreBoundAndNullStaysNull()
{
    const QString file =
        test::makeDatabase(path("a.mdb"), "CREATE TABLE t (name TEXT (50), n LONG, v TEXT (50));");
    Database db;
    db.open(file);
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    db.execute("INSERT INTO t (name, n, v) VALUES (?, ?, ?)", {hostile, QVariant(), 0});
    QVERIFY(db.tableExists("t"));
    const Database::Rows rows = db.query("SELECT name, n, v, typeof(v) FROM t");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.value(0, "name").toString(), hostile);
    QVERIFY(rows.value(0, "N").isNull());
    // A text field given the number 0 holds the text "0".
    QCOMPARE(rows.rows.first().at(3).toString(), QStringLiteral("text"));
    QCOMPARE(rows.value(0, "v").toString(), QStringLiteral("0"));
    // Max over no rows is Null, not 0.
    QVERIFY(db.scalar("SELECT max(n) FROM t WHERE n > 5").isNull());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, rows.value(0, "nosuchfield"));
}

void tst_Database::readRowsGivesEachKindOfValue_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected"); // compared by type and value

    QTest::newRow("whole number") << "-42" << QVariant(qlonglong(-42));
    QTest::newRow("beyond 32 bits") << "4294967296" << QVariant(qlonglong(4294967296LL));
    QTest::newRow("fraction") << "0.1" << QVariant(0.1);
    QTest::newRow("text beyond ASCII") << "'Ölplan ✓'" << QVariant(QStringLiteral("Ölplan ✓"));
    QTest::newRow("text holding a zero character")
        << "'a' || char(0) || 'b'" << QVariant(QString::fromUtf16(u"a\0b", 3));
    QTest::newRow("empty text") << "''" << QVariant(QString(""));
    // Bytes that are no UTF-8 in a text read as the engine converts them (for Qt as well).
    QTest::newRow("text that is no UTF-8")
        << "CAST(x'ff41' AS TEXT)" << QVariant(QString::fromUtf16(u"\uFFFDA"));
    QTest::newRow("bytes") << "x'00ff41'" << QVariant(QByteArray("\x00\xff\x41", 3));
}

void tst_Database::readRowsGivesEachKindOfValue()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE t (v);");
    Database db;
    db.open(file);
    db.execute("INSERT INTO t VALUES (" + expression + ")");
    db.execute("INSERT INTO t VALUES (NULL)");

    const QList<QVariantList> rows = db.readRows("SELECT v, rowid FROM t ORDER BY rowid");

    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).size(), 2);
    QCOMPARE(rows.at(0).at(0).typeId(), expected.typeId());
    QCOMPARE(rows.at(0).at(0), expected);
    QCOMPARE(rows.at(0).at(1), QVariant(qlonglong(1)));
    QVERIFY(rows.at(1).at(0).isNull());
    QVERIFY(db.readRows("SELECT v FROM t WHERE 0").isEmpty());
}

void tst_Database::readRowsFailsCleanly()
{
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE t (x INTEGER);"
                                                           "INSERT INTO t VALUES (1);"
                                                           "INSERT INTO t VALUES (2);");
    Database db;
    db.open(file);
    QStringList seen;
    db.setStatementHook([&](const QString &sql) { seen << sql; });
    try {
        db.readRows("SELECT nosuchcolumn FROM t");
        QFAIL("a statement the engine refuses gave rows");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.description().contains("no such column: nosuchcolumn"),
                 qPrintable(error.description()));
    }
    // A run-time failure after the first row is one too (integer overflow).
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.readRows("SELECT abs(-9223372036854775806 - x) FROM t"));
    QCOMPARE(seen.size(), 2);
    // Nothing is left open: the table can be dropped at once.
    QCOMPARE(db.readRows("SELECT x FROM t").size(), 2);
    db.execute("DROP TABLE t");
    QVERIFY(!db.tableExists("t"));
}

void tst_Database::readRowsTakesOneStatement_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("one statement") << "SELECT x FROM t" << true;
    QTest::newRow("blanks after its semicolon") << "SELECT x FROM t; \r\n\t " << true;
    QTest::newRow("a comment inside it") << "SELECT x /* the value */ FROM t" << true;
    // Text after the first statement would otherwise be passed over unseen.
    QTest::newRow("a second statement that writes") << "SELECT x FROM t; DELETE FROM t" << false;
    QTest::newRow("a second query") << "SELECT x FROM t; SELECT 1" << false;
    QTest::newRow("a comment after its semicolon") << "SELECT x FROM t; -- all of it" << false;
}

void tst_Database::readRowsTakesOneStatement()
{
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE t (x INTEGER);"
                                                           "INSERT INTO t VALUES (1);"
                                                           "INSERT INTO t VALUES (2);");
    Database db;
    db.open(file);
    if (accepted) {
        const QList<QVariantList> rows = db.readRows(sql);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1), QVariantList{qlonglong(2)});
    } else {
        try {
            db.readRows(sql);
            QFAIL("text after the first statement was passed over");
        } catch (const DatabaseError &error) {
            QVERIFY2(error.description().contains("multiple statements"), qPrintable(error.description()));
        }
    }
    // Nothing after the first statement ran, and the connection reads on.
    QCOMPARE(db.scalar("SELECT count(*) FROM t").toInt(), 2);
}

void tst_Database::lackedColumns_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("lacked"); // {"none"}: no such table

    const QStringList noTable{"none"};
    QTest::newRow("all there") << "main"
                               << "Plan A" << QStringList{};
    QTest::newRow("other ASCII case of the table") << "main"
                                                   << "PLAN a" << QStringList{};
    QTest::newRow("other case of other letters") << "main"
                                                 << "ölplan" << noTable;
    QTest::newRow("own case of other letters") << "main"
                                               << "Ölplan" << QStringList{"Spec ID"};
    QTest::newRow("some lacked, in the order asked") << "main"
                                                     << "Thin" << QStringList{"Parm ID", "Spec ID"};
    QTest::newRow("a view is no table") << "main"
                                        << "Looks Like One" << noTable;
    QTest::newRow("no such name") << "main"
                                  << "Ghost" << noTable;
    QTest::newRow("attached file") << "other"
                                   << "Plan B" << QStringList{"Parm ID"};
    QTest::newRow("name of the other file's table") << "main"
                                                    << "Plan B" << noTable;
}

void tst_Database::lackedColumns()
{
    QFETCH(QString, schema);
    QFETCH(QString, table);
    QFETCH(QStringList, lacked);
    const QString file =
        test::makeDatabase(path("a.mdb"), "CREATE TABLE \"Plan A\" (\"test id\" LONG, \"PARM ID\" LONG, "
                                          "\"Spec ID\" LONG);"
                                          "CREATE TABLE \"Ölplan\" (\"Test ID\" LONG, \"Parm ID\" LONG);"
                                          "CREATE TABLE Thin (\"Test ID\" LONG);"
                                          "CREATE VIEW \"Looks Like One\" AS SELECT * FROM \"Plan A\";");
    const QString other =
        test::makeDatabase(path("b.mdb"), "CREATE TABLE \"Plan B\" (\"Test ID\" LONG, \"Spec ID\" LONG);");
    Database db;
    db.open(file);
    db.attach(other, "other", Database::Mode::ReadOnly);

    const std::optional<QStringList> found =
        db.lackedColumns(schema, table, {"Test ID", "Parm ID", "Spec ID"});

    QCOMPARE(found.has_value(), lacked != QStringList{"none"});
    if (found)
        QCOMPARE(*found, lacked);
}

void tst_Database::quoteIdentifier_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quoted"); // empty: refused

    QTest::newRow("blank inside") << "Test Plan Names"
                                  << "\"Test Plan Names\"";
    QTest::newRow("single quote") << "O'Brien"
                                  << "\"O'Brien\"";
    QTest::newRow("double quote doubled") << "a\"b"
                                          << "\"a\"\"b\"";
    QTest::newRow("bracket") << "x]y"
                             << "\"x]y\"";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("tab") << "a\tb"
                         << "";
    QTest::newRow("newline") << "a\nb"
                             << "";
    QTest::newRow("engine prefix") << "SQLITE_master"
                                   << "";
    QTest::newRow("too long") << QString(65, u'x') << "";
    QTest::newRow("64 is fine") << QString(64, u'x') << "\"" + QString(64, u'x') + "\"";
}

void tst_Database::quoteIdentifier()
{
    QFETCH(QString, name);
    QFETCH(QString, quoted);
    if (quoted.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Database::quoteIdentifier(name));
    } else {
        QCOMPARE(Database::quoteIdentifier(name), quoted);
        // And the engine takes the quoted name for exactly that name.
        const QString file = test::makeDatabase(path("q.mdb"), "");
        Database db;
        db.open(file);
        db.execute("CREATE TABLE " + quoted + " (x INTEGER)");
        QCOMPARE(db.tableNames(), QStringList{name});
    }
}

// Every row a statement changes reaches the watcher, whatever changes it and
// wherever it lies: the ways a trigger can change rows the statement never
// names. Each as "table: values before > values after".
void tst_Database::rowChangesNameEveryRowChanged()
{
    const QString file = test::makeDatabase(
        path("a.mdb"), "CREATE TABLE Runs (RunID INTEGER, Note TEXT); CREATE TABLE Lines (RunID INTEGER); "
                       "CREATE TABLE Keys (RunID INTEGER UNIQUE ON CONFLICT REPLACE, Note TEXT); "
                       "CREATE TABLE Log (RunID INTEGER PRIMARY KEY) WITHOUT ROWID; "
                       "INSERT INTO Runs VALUES (1, 'a'); INSERT INTO Lines VALUES (1); INSERT INTO Lines "
                       "VALUES (1); INSERT INTO Keys VALUES (7, 'old');");
    Database db;
    db.open(file);
    db.execute(
        "CREATE TRIGGER Everything AFTER INSERT ON Runs BEGIN UPDATE Runs SET Note = upper(Note) WHERE "
        "RunID <> NEW.RunID; DELETE FROM Lines; INSERT INTO Keys VALUES (7, 'new'); INSERT INTO Log "
        "VALUES (NEW.RunID); END");
    QStringList changed;
    {
        const Database::RowChanges changes(db);
        db.execute("INSERT INTO Runs VALUES (2, 'b')");
        for (const Database::RowChanges::Row &row : changes.rows()) {
            const auto values = [](const QVariantList &list) {
                QStringList texts;
                for (const QVariant &value : list)
                    texts << (value.isNull() ? QStringLiteral("-") : value.toString());
                return texts.join(u',');
            };
            changed << QStringLiteral("%1.%2: %3 > %4")
                           .arg(row.schema, row.table, values(row.before), values(row.after));
        }
    }
    QCOMPARE(changed,
             (QStringList{"main.Runs:  > 2,b", "main.Runs: 1,a > 1,A", "main.Lines: 1 > ", "main.Lines: 1 > ",
                          "main.Keys: 7,old > ", "main.Keys:  > 7,new", "main.Log:  > 2"}));
    // The hook goes with the object: a later change reaches no freed watcher
    // (which the sanitizer build would report).
    db.execute("INSERT INTO Lines VALUES (3)");
}

void tst_Database::transactionsRollBackUnlessCommitted()
{
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE t (x INTEGER);");
    Database db;
    db.open(file);
    {
        Database::Transaction outer(db);
        db.execute("INSERT INTO t VALUES (1)");
        {
            Database::Transaction inner(db);
            db.execute("INSERT INTO t VALUES (2)");
            // not committed: only the inner insert goes
        }
        {
            Database::Transaction inner(db);
            db.execute("INSERT INTO t VALUES (3)");
            inner.commit();
        }
        outer.commit();
    }
    QCOMPARE(db.scalar("SELECT group_concat(x) FROM t").toString(), QStringLiteral("1,3"));
    {
        Database::Transaction t(db);
        db.execute("CREATE TABLE u (y INTEGER)");
        db.execute("DELETE FROM t");
    }
    QVERIFY(!db.tableExists("u"));
    QCOMPARE(db.scalar("SELECT count(*) FROM t").toInt(), 2);
    QVERIFY(!db.inTransaction());
}

void tst_Database::rolledBackTransactionLeavesTheFileAsItWas()
{
    // Releasing an emptied savepoint would still commit and rewrite the
    // header's change counter; the outermost rollback must touch nothing.
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE t (x INTEGER);");
    const QByteArray before = test::fileHash(file);
    Database db;
    db.open(file);
    {
        Database::Transaction outer(db);
        db.execute("INSERT INTO t VALUES (1)");
        {
            Database::Transaction inner(db);
            db.execute("CREATE TABLE u (y INTEGER)");
            inner.commit();
        }
    }
    QVERIFY(!db.inTransaction());
    db.close();
    QCOMPARE(test::fileHash(file), before);
}

void tst_Database::indexNamesAreUniquePerFile()
{
    const QString file = test::makeDatabase(path("a.mdb"), "");
    Database db;
    db.open(file);
    for (const QString &table : QStringList{"Plan A", "Plan B"}) {
        const QString t = Database::quoteIdentifier(table);
        db.execute("CREATE TABLE " + t + " (\"Parm ID\" LONG)");
        db.execute("CREATE INDEX " + Database::quoteIdentifier(Database::indexName("Reference3", table)) +
                   " ON " + t + " (\"Parm ID\")");
    }
    QCOMPARE(db.indexes("Plan B").size(), 1);
    QCOMPARE(db.indexes("Plan B").first().name, QStringLiteral("Reference3 index of the table Plan B"));
    QCOMPARE(db.indexes("Plan B").first().columns, QStringList{"Parm ID"});
}

void tst_Database::definitionsReadBack()
{
    const QString file = test::makeDatabase(
        path("a.mdb"),
        "CREATE TABLE \"Plan\" (\"Test Step\" INTEGER, \"Parm Value\" TEXT (50), \"Spec LL\" DOUBLE,"
        " ID INTEGER NOT NULL CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT);");
    Database db;
    db.open(file);
    const QList<Database::Column> columns = db.columns("plan");
    QCOMPARE(columns.size(), 4);
    QCOMPARE(columns.at(0).name, QStringLiteral("Test Step"));
    QCOMPARE(columns.at(1).type, QStringLiteral("TEXT (50)"));
    QCOMPARE(columns.at(2).type, QStringLiteral("DOUBLE"));
    QVERIFY(columns.at(3).primaryKey);
    QVERIFY(columns.at(3).notNull);
    QVERIFY(db.hasColumn("Plan", "id"));
    QVERIFY(!db.hasColumn("Plan", "Spec UL"));
    QVERIFY(db.tableExists("PLAN"));
    QVERIFY(db.nameInUse("plan"));
    QVERIFY(db.nameInUse("sqlite_sequence"));
    QVERIFY(!db.nameInUse("Plan B"));
    QCOMPARE(db.integrityCheck(), QStringLiteral("ok"));
}

void tst_Database::nameInUseIgnoresCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inUse");

    QTest::newRow("table, other case") << "plan" << true;
    QTest::newRow("index, other case") << "REFERENCE3 INDEX OF THE TABLE PLAN" << true;
    QTest::newRow("letters beyond ASCII, other case") << QStringLiteral("ÄRGER") << true;
    QTest::newRow("ASCII name against a folded sign") << "k-band" << true;
    QTest::newRow("folded sign against an ASCII name") << QStringLiteral("\u212Aelvin") << true;
    QTest::newRow("engine's own prefix") << "SQLITE_whatever" << true;
    QTest::newRow("free ASCII name") << "Plan B" << false;
    QTest::newRow("free name beyond ASCII") << QStringLiteral("Ärgernis") << false;
}

void tst_Database::nameInUseIgnoresCase()
{
    QFETCH(QString, name);
    QFETCH(bool, inUse);

    const QString file = test::makeDatabase(
        path("a.mdb"),
        QStringLiteral("CREATE TABLE \"Plan\" (\"Parm ID\" LONG);"
                       "CREATE INDEX \"Reference3 index of the table Plan\" ON \"Plan\" (\"Parm ID\");"
                       "CREATE TABLE \"ärger\" (a LONG);"
                       "CREATE TABLE \"\u212A-Band\" (a LONG);"
                       "CREATE TABLE \"kelvin\" (a LONG);"));
    Database db;
    db.open(file);
    QCOMPARE(db.nameInUse(name), inUse);
}

void tst_Database::nameInUseFollowsSchemaChanges()
{
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE \"Plan\" (a LONG);");
    Database db;
    db.open(file);
    QVERIFY(!db.nameInUse("x"));
    {
        Database::Transaction transaction(db);
        db.execute("CREATE TABLE x (a LONG)");
        QVERIFY(db.nameInUse("X"));
    } // rolled back: the schema's version number goes back as well
    {
        // The same version number as with "x" above, under another name.
        Database::Transaction transaction(db);
        db.execute("CREATE TABLE y (a LONG)");
        QVERIFY(!db.nameInUse("x"));
        QVERIFY(db.nameInUse("y"));
        transaction.commit();
    }
    Database other;
    other.open(file);
    other.execute("CREATE TABLE z (a LONG)");
    QVERIFY(db.nameInUse("Z"));
    other.execute("DROP TABLE y");
    QVERIFY(!db.nameInUse("y"));

    const QString second = test::makeDatabase(path("b.mdb"), "CREATE TABLE w (a LONG);");
    db.open(second);
    QVERIFY(!db.nameInUse("Plan"));
    QVERIFY(db.nameInUse("w"));
}

void tst_Database::namesCreatedAreKnownWithoutReadingAgain()
{
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE \"Plan\" (a LONG);");
    Database db;
    db.open(file);
    Database other;
    other.open(file);
    QStringList reads;
    db.setStatementHook([&](const QString &sql) {
        if (sql.contains("sqlite_master"))
            reads << sql;
    });
    QVERIFY(!db.nameInUse("x"));
    db.executeCreating("CREATE TABLE x (a LONG)", "x");
    db.executeCreating("CREATE INDEX \"x index\" ON x (a)", "x index");
    QVERIFY(db.nameInUse("X"));
    QVERIFY(db.nameInUse("X INDEX"));
    QVERIFY(db.nameInUse("plan"));
    QCOMPARE(reads.size(), 1);

    // A change by another connection in between: everything is read again.
    other.execute("CREATE TABLE z (a LONG)");
    db.executeCreating("CREATE TABLE y (a LONG)", "y");
    QVERIFY(db.nameInUse("z"));
    QVERIFY(db.nameInUse("y"));
    QCOMPARE(reads.size(), 2);

    // A change of its own made without naming it: read again as well.
    db.execute("CREATE TABLE v (a LONG)");
    db.executeCreating("CREATE TABLE u (a LONG)", "u");
    QVERIFY(db.nameInUse("v"));
    QVERIFY(db.nameInUse("u"));
    QCOMPARE(reads.size(), 3);

    // A statement that fails adds nothing.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.executeCreating("CREATE TABLE y (a LONG)", "w"));
    QVERIFY(!db.nameInUse("w"));
    QCOMPARE(reads.size(), 4);

    // Several in a row: all their names are known, nothing is read again.
    db.executeCreating({{"s", "CREATE TABLE s (a LONG)"}, {"s index", "CREATE INDEX \"s index\" ON s (a)"}});
    QVERIFY(db.nameInUse("S"));
    QVERIFY(db.nameInUse("s INDEX"));
    QCOMPARE(reads.size(), 4);
    // Unless another change came in between.
    other.execute("CREATE TABLE r (a LONG)");
    db.executeCreating({{"q", "CREATE TABLE q (a LONG)"}, {"q index", "CREATE INDEX \"q index\" ON q (a)"}});
    QVERIFY(db.nameInUse("r"));
    QVERIFY(db.nameInUse("q index"));
    QCOMPARE(reads.size(), 5);
}

void tst_Database::recordsetFindsWithoutRegardToCase()
{
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE names (\"Test Plan\" TEXT, n LONG);"
                                                           "INSERT INTO names VALUES (NULL, 0);"
                                                           "INSERT INTO names VALUES ('Alpha', 1);"
                                                           "INSERT INTO names VALUES ('ÄBC', 2);"
                                                           "INSERT INTO names VALUES ('alpha', 3);");
    Database db;
    db.open(file);
    Recordset rs = Recordset::openTable(db, "names");
    QCOMPARE(rs.recordCount(), 4);
    QVERIFY(rs.findFirst("test plan", "ALPHA"));
    QCOMPARE(rs.value("n").toInt(), 1);
    QVERIFY(rs.findFirst("Test Plan", QStringLiteral("äbc")));
    QCOMPARE(rs.value("n").toInt(), 2);
    QVERIFY(rs.findFirst("n", 3));
    QCOMPARE(rs.value("Test Plan").toString(), QStringLiteral("alpha"));
    QVERIFY(!rs.findFirst("Test Plan", QString()));
    QVERIFY(rs.noMatch());
    QCOMPARE(rs.value("n").toInt(), 3); // stays where it was
    QVERIFY_THROWS_EXCEPTION(DatabaseError, rs.value("nosuchfield"));

    Recordset empty = Recordset::openQuery(db, "SELECT * FROM names WHERE n > ?", {99});
    QVERIFY(empty.bof());
    QVERIFY(empty.eof());
    QCOMPARE(empty.recordCount(), 0);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, empty.moveFirst());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, empty.addNew());
}

void tst_Database::recordsetAddEditDelete()
{
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE t (a TEXT, b LONG, c DOUBLE);"
                                                           "INSERT INTO t VALUES ('one', 1, 1.5);"
                                                           "INSERT INTO t VALUES ('two', 2, 2.5);"
                                                           "INSERT INTO t VALUES ('three', 3, 3.5);");
    Database db;
    db.open(file);
    Recordset rs = Recordset::openTable(db, "t");
    rs.addNew();
    rs.setValue("A", "four");
    rs.update();
    QCOMPARE(rs.value("a").toString(), QStringLiteral("one")); // current row unchanged
    QCOMPARE(rs.recordCount(), 4);
    QVERIFY(db.scalar("SELECT b FROM t WHERE a = 'four'").isNull()); // unassigned stays Null

    rs.findFirst("a", "two");
    rs.edit();
    rs.setValue("b", 22);
    rs.update();
    QCOMPARE(db.scalar("SELECT b FROM t WHERE a = 'two'").toInt(), 22);

    rs.remove();
    rs.moveNext();
    QCOMPARE(rs.value("a").toString(), QStringLiteral("three"));
    QCOMPARE(db.scalar("SELECT group_concat(a) FROM t").toString(), QStringLiteral("one,three,four"));

    Recordset again = Recordset::openTable(db, "t");
    QStringList seen;
    for (again.moveFirst(); !again.eof(); again.moveNext())
        seen << again.value(0).toString();
    QCOMPARE(seen, (QStringList{"one", "three", "four"}));
}

void tst_Database::connectionsAreCounted()
{
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE t (x INTEGER);");
    QCOMPARE(Database::connectionsTo(file), 0);
    Database a;
    Database b;
    a.open(file);
    b.open(m_dir->path() + "/./a.mdb", Database::Mode::ReadOnly);
    QCOMPARE(Database::connectionsTo(file), 2);
    b.close();
    QCOMPARE(Database::connectionsTo(file), 1);
    a.open(file); // reopening replaces the connection, it does not add one
    QCOMPARE(Database::connectionsTo(file), 1);
    a.close();
    QCOMPARE(Database::connectionsTo(file), 0);
}

void tst_Database::statementHookCanFailAStatement()
{
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE t (x INTEGER);");
    Database db;
    db.open(file);
    int seen = 0;
    db.setStatementHook([&](const QString &sql) {
        if (++seen == 2)
            throw DatabaseError(DatabaseError::Injected, "injected: " + sql);
    });
    {
        Database::Transaction t(db);
        db.execute("INSERT INTO t VALUES (1)");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.execute("INSERT INTO t VALUES (2)"));
    }
    db.setStatementHook({});
    QCOMPARE(db.scalar("SELECT count(*) FROM t").toInt(), 0);
}

void tst_Database::preparedStatementRunsWithNewValues()
{
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE t (x INTEGER, y TEXT (3));");
    Database db;
    db.open(file);
    ColumnLimits::enforce(db, "t");
    QStringList seen;
    db.setStatementHook([&](const QString &sql) { seen << sql; });
    Database::Statement insert = db.prepare("INSERT INTO t VALUES (?, ?)");
    QCOMPARE(insert.execute({1, "a"}), 1);
    QCOMPARE(insert.execute({2, QVariant()}), 1);
    // A refused row fails with the file's own message, changes nothing and
    // leaves the statement ready for the next row.
    try {
        insert.execute({3, "four"});
        QFAIL("a text longer than its column was stored");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.description().contains("at most 3 characters"), qPrintable(error.description()));
    }
    QCOMPARE(insert.execute({4, "d"}), 1);
    // Every run is a statement the hook sees, as a test can fail any one of them.
    QCOMPARE(seen, QStringList(4, "INSERT INTO t VALUES (?, ?)"));
    db.setStatementHook({});
    const Database::Rows rows = db.query("SELECT x, y FROM t ORDER BY rowid");
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.rows.at(1).at(1).isNull(), true);
    QCOMPARE(rows.rows.at(2).at(0).toInt(), 4);
    // The statement holds no lock between runs: the table can be dropped.
    db.execute("DROP TABLE t");
}

void tst_Database::scriptKeepsSemicolonsInsideQuotes()
{
    const QString file = test::makeDatabase(
        path("a.mdb"), "CREATE TABLE [a;b] (\"c;d\" TEXT); -- a comment; with a semicolon\n"
                       "INSERT INTO [a;b] VALUES ('x;y');");
    Database db;
    db.open(file);
    QCOMPARE(db.scalar("SELECT \"c;d\" FROM \"a;b\"").toString(), QStringLiteral("x;y"));
}

void tst_Database::compactIntoKeepsTheConnectionsSettings_data()
{
    QTest::addColumn<Database::CopySync>("sync");
    QTest::addColumn<bool>("targetTaken");
    QTest::newRow("synced by the engine") << Database::CopySync::ByEngine << false;
    QTest::newRow("synced by the caller") << Database::CopySync::ByCaller << false;
    QTest::newRow("synced by the caller, target taken") << Database::CopySync::ByCaller << true;
}

void tst_Database::compactIntoKeepsTheConnectionsSettings()
{
    QFETCH(Database::CopySync, sync);
    QFETCH(bool, targetTaken);
    const QString file = test::makeDatabase(path("a.mdb"), "CREATE TABLE t (x TEXT);"
                                                           "INSERT INTO t VALUES ('kept');");
    const QString target = path("a.new");
    if (targetTaken)
        test::makeDatabase(target, "CREATE TABLE other (y TEXT);");
    Database db;
    db.open(file);
    // Not the engine's default, so that putting back a default is seen too.
    db.execute("PRAGMA synchronous = NORMAL");

    if (targetTaken) {
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.compactInto(target, sync));
    } else {
        db.compactInto(target, sync);
        Database copy;
        copy.open(target, Database::Mode::ReadOnly);
        QCOMPARE(copy.quickCheck(), QStringLiteral("ok"));
        QCOMPARE(copy.scalar("SELECT x FROM t").toString(), QStringLiteral("kept"));
    }
    // The connection's own writes are synced as before, and read as before.
    QCOMPARE(db.scalar("PRAGMA synchronous").toInt(), 1);
    QCOMPARE(db.scalar("PRAGMA mmap_size").toLongLong(), 0);
    db.execute("INSERT INTO t VALUES ('later')");
    QCOMPARE(db.scalar("SELECT count(*) FROM t").toInt(), 2);
}

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_Database.moc"
