#pragma once

#include "DatabaseError.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vesk {

// One connection to one database file. The object owns its connection (a
// unique Qt connection name) and can be closed and opened again in place, so
// everyone who holds it sees a reopened file.
//
// Rules the whole program relies on:
//  - open() never creates a file: an empty path, a missing file and a file that
//    is not in SQLite 3 format are refused with an error naming the file;
//  - identifiers reach SQL only through quoteIdentifier(), values only as bound
//    parameters ("?" placeholders);
//  - every result is fetched whole and its statement finished at once, so no
//    read lock outlives the call (DROP TABLE and VACUUM need that);
//  - every failure is a DatabaseError carrying the engine's description;
//  - every connection compares texts in SQL by SearchText's rule (its
//    collation and functions are added at each opening).
class Database {
public:
    enum class Mode { ReadWrite, ReadOnly };

    // A fully fetched result: field names and rows of values (Null stays a
    // null QVariant).
    struct Rows {
        QStringList fields;
        QList<QVariantList> rows;

        int size() const { return int(rows.size()); }
        bool isEmpty() const { return rows.isEmpty(); }
        // Field position by name, ignoring case; -1 when there is none.
        int fieldIndex(const QString &name) const;
        // Value of a field of one row; throws ItemNotFound for an unknown field.
        QVariant value(int row, const QString &field) const;
    };

    struct Column {
        int position = 0;
        QString name;
        QString type; // as declared, e.g. "TEXT (50)", "LONG"
        bool notNull = false;
        bool primaryKey = false;
        QVariant defaultValue;
    };

    struct Index {
        QString name;
        bool unique = false;
        QStringList columns; // an expression is an empty name
        // What made it, as the engine says: "c" CREATE INDEX, "u" a UNIQUE
        // constraint, "pk" a PRIMARY KEY that is not the row number itself.
        QString origin;
    };

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing database file (an open connection is closed first).
    void open(const QString &path, Mode mode = Mode::ReadWrite);
    // Attaches an existing database file to this open connection under
    // `schema`; with Mode::ReadOnly the engine itself refuses any write to it.
    void attach(const QString &path, const QString &schema, Mode mode);
    // Creates a new, empty database file; refuses a path that already exists.
    // Only the station generator, test fixtures and the clear's new store make
    // files. With `permissionsOf`, the file has that file's permissions from
    // the start (DatabaseFiles::createLike), not the process's default ones.
    static void createFile(const QString &path, const QString &permissionsOf = QString());
    // Checks that a path names an existing SQLite 3 file; throws otherwise.
    static void checkDatabaseFile(const QString &path);
    // Whether the file at path is kept in write-ahead-log mode, where the
    // engine makes a log and its index beside the file at the first read
    // through a connection that may write (false for a file it cannot read).
    static bool keptWithWriteAheadLog(const QString &path);

    void close() noexcept;
    bool isOpen() const { return m_db.isOpen(); }
    const QString &path() const { return m_path; }
    Mode mode() const { return m_mode; }

    // Runs one statement with bound values; returns the number of rows changed.
    int execute(const QString &sql, const QVariantList &values = {});

    // One statement compiled once and run with new values as often as a loop
    // of identical writes needs: the engine then parses it, and builds the
    // program of every trigger it fires, once instead of once per row. It
    // holds no lock between runs. Use it while its database stays open.
    class Statement {
    public:
        // Runs the statement with `values`; returns the number of rows changed.
        int execute(const QVariantList &values);

    private:
        friend class Database;
        Statement(Database &db, const QString &sql);
        Database *m_db;
        QString m_sql;
        QSqlQuery m_query;
    };
    Statement prepare(const QString &sql);
    Rows query(const QString &sql, const QVariantList &values = {});
    // The rows query() gives for a statement without values (the same
    // values, Null among them; like query(), it refuses text after the one
    // statement), without field names, read from the engine directly: on a
    // small result Qt's result cache and column description cost as much
    // again as the engine's own work, which adds up where a merge reads
    // hundreds of plans.
    QList<QVariantList> readRows(const QString &sql);
    // Runs a statement that creates the one table, index, view or trigger
    // `name`, keeping the names nameInUse() read in step without reading the
    // schema again: a table made with its indexes costs no schema read at the
    // next check (only the version number after the statements).
    void executeCreating(const QString &sql, const QString &name);
    // A statement that creates the one table, index, view or trigger `name`.
    struct Creation {
        QString name;
        QString sql;
    };
    // The same for several statements in a row, with one look at the version.
    void executeCreating(const QList<Creation> &statements);
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Runs statements separated by ";" (quotes and comments respected), for
    // schema and sample-data scripts that carry no outside input.
    void executeScript(const QString &script);
    qint64 lastInsertRowId();
    // Every row the engine changes through this connection while the object
    // lives, as the engine hands it to a hook just before the change: the
    // table, the row's values before (none for an insert) and after (none for
    // a delete), in the table's column order. Nothing passes it by: changes
    // made by triggers, rows a REPLACE conflict removes, the rows of a table
    // emptied whole and those of a table without row numbers are all among
    // them. One at a time on a connection; the program keeps no other hook.
    class RowChanges {
    public:
        struct Row {
            QString schema; // "main", or an attached database's name
            QString table;
            QVariantList before;
            QVariantList after;
        };
        explicit RowChanges(Database &db);
        ~RowChanges();
        RowChanges(const RowChanges &) = delete;
        RowChanges &operator=(const RowChanges &) = delete;
        const QList<Row> &rows() const { return m_rows; }

    private:
        static void record(void *self, void *handle, int operation, const char *schema, const char *table);
        void *m_handle = nullptr;
        QList<Row> m_rows;
    };

    // The only way a name enters SQL: refuses an empty name, control
    // characters, names over 64 characters and the engine's reserved
    // "sqlite_" prefix; returns the name in double quotes, quotes doubled.
    static QString quoteIdentifier(const QString &name);
    static void checkIdentifier(const QString &name);
    // Index names are global in a file, so an index takes its table's name.
    // The fixed words make every such name longer than 25 characters, so no
    // plan or path name (at most 25) can ever be one and be refused for it.
    static QString indexName(const QString &base, const QString &table);
    // Characters as the engine counts them: a character beyond the basic
    // plane counts once, not as its two UTF-16 halves.
    static qsizetype characterCount(const QString &text);

    // Schema read-back (names compared without regard to case, as the engine does).
    bool tableExists(const QString &name);
    // Any table, index, view or trigger of the same name (NameRule).
    bool nameInUse(const QString &name);
    QStringList tableNames();
    QList<Column> columns(const QString &table);
    bool hasColumn(const QString &table, const QString &column);
    // Which of `columns` the table `table` of the database `schema` (main,
    // or an attached one) lacks, found by name as the engine's statements
    // find tables and columns; no value when it has no table of that name
    // (a view is none). Reads nothing but the schema; throws when the
    // engine cannot read that.
    std::optional<QStringList> lackedColumns(const QString &schema, const QString &table,
                                             const QStringList &columns);
    // The same test on columns already read.
    static bool hasColumn(const QList<Column> &columns, const QString &column);
    QList<Index> indexes(const QString &table);
    // "ok", or the engine's first complaint.
    QString integrityCheck();
    // The same for the file's structure only (pages, records, free list),
    // without matching every index against its table: linear in the file.
    QString quickCheck();
    // Who makes a compacted copy durable: the engine, before compactInto
    // returns, or the caller, who syncs the copy itself (for instance while
    // it checks it) before the copy takes any file's place.
    enum class CopySync { ByEngine, ByCaller };
    // Writes a compacted copy of the database to target, which must not
    // exist or be an empty file: one made by DatabaseFiles::createLike has
    // the permissions of the file the copy is to replace while it is written.
    void compactInto(const QString &target, CopySync sync = CopySync::ByEngine);

    // Savepoint-based transaction, nestable; rolls back unless committed.
    class Transaction {
    public:
        explicit Transaction(Database &db);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();

    private:
        Database &m_db;
        QString m_name;
        bool m_done = false;
    };
    bool inTransaction() const { return m_depth > 0; }

    // Open connections of this program to the file at path (any object).
    static int connectionsTo(const QString &path);

    // Test seam: called with the text of every statement before it runs
    // (transaction control excepted); a hook that throws makes the statement fail.
    using StatementHook = std::function<void(const QString &sql)>;
    void setStatementHook(StatementHook hook) { m_hook = std::move(hook); }
    const StatementHook &statementHook() const { return m_hook; }

private:
    // The engine's own handle of the open connection (an sqlite3 *); null when closed.
    void *engineHandle() const;
    void requireOpen() const;
    qint64 schemaVersion();
    QString checkVerdict(const QString &pragma);
    // The value of a pragma that answers one number (-1 when it answers none).
    qint64 setting(const QString &pragma);
    QSqlQuery run(const QString &sql, const QVariantList &values, bool hooked = true);
    QList<QVariantList> engineRows(const QString &sql, bool hooked);
    // Throws the statement's error, finished, when it was not done.
    void requireDone(bool done, QSqlQuery &q);
    void control(const QString &sql);
    [[noreturn]] void fail(const QSqlError &error) const;
    [[noreturn]] void fail(qint32 number, const QString &text) const;

    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_path;
    QString m_registryKey;
    Mode m_mode = Mode::ReadWrite;
    int m_depth = 0;
    int m_savepointCounter = 0;
    StatementHook m_hook;

    // The file's names as read by nameInUse(), kept while the file's schema
    // version stays the same so that making many tables in one go does not
    // read the whole schema for every check. Kept by their NameRule key: the
    // engine folds ASCII letters only, and names that are the same name to
    // the program (other letters' case, outer blanks) count as one here too.
    struct SchemaNames {
        qint64 version = 0;
        QSet<QString> names;
    };
    std::optional<SchemaNames> m_schemaNames;
};

} // namespace vesk
