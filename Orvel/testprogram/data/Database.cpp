#include "Database.h"

#include "DatabaseFiles.h"
#include "NameRule.h"
#include "SearchText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QUrl>

#include <algorithm>
#include <atomic>

// The hook that sees every row change before it is made. The system's engine
// is built with it; one built without it would fail to link, not pass quietly.
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

namespace vesk {

namespace {

// Whether the file is kept in write-ahead-log mode with no log beside it, or
// an empty one: every change is then in the file itself.
bool loggedWithoutLog(const QString &path)
{
    return QFileInfo(DatabaseFiles::sideFile(path, u"-wal")).size() <= 0 &&
           Database::keptWithWriteAheadLog(path);
}

// The engine's name for a file: a URI whose mode makes the engine itself
// refuse to create the file, should it vanish between a check and the open,
// and, read-only, refuse any write to it or to its side files: the index of
// a write-ahead log is then read, never rebuilt or made. A file in that mode
// whose log is gone (or empty) is read as it stands: asked to read it
// otherwise, the engine would create an empty log beside it, and fail.
QString fileUri(const QString &path, Database::Mode mode)
{
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (mode == Database::Mode::ReadWrite)
        uri.setQuery(QStringLiteral("mode=rw"));
    else if (loggedWithoutLog(path))
        uri.setQuery(QStringLiteral("mode=ro&immutable=1"));
    else
        uri.setQuery(QStringLiteral("mode=ro&readonly_shm=1"));
    return uri.toString(QUrl::FullyEncoded);
}

// A rollback can take the schema back to an earlier version number.
bool rollsBack(const QString &sql)
{
    return sql.trimmed().startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive);
}

// Open connections per canonical file path, so that compaction and repair can
// refuse to replace a file behind another connection's back.
QHash<QString, int> &registry()
{
    static QHash<QString, int> connections;
    return connections;
}

QString registryKey(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("vesk-db-%1").arg(++counter);
}

constexpr char sqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

qint32 engineNumber(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : DatabaseError::Engine;
}

// Stands for half of a UTF-16 pair found on its own.
constexpr char32_t loneHalf = 0xFFFFFFFF;

// The text's characters: a pair of UTF-16 halves is one character.
QList<char32_t> characters(const QString &text)
{
    QList<char32_t> result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result << QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else {
            result << (c.isSurrogate() ? loneHalf : char32_t(c.unicode()));
        }
    }
    return result;
}

} // namespace

int Database::Rows::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Database::Rows::value(int row, const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw DatabaseError(DatabaseError::ItemNotFound,
                            QStringLiteral("Item not found in this collection: field '%1'.").arg(field));
    return rows.at(row).at(index);
}

Database::Database() : m_connectionName(nextConnectionName()) {}

Database::~Database() { close(); }

void Database::checkDatabaseFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        throw DatabaseError(DatabaseError::FileNotFound, QStringLiteral("No database file was named."));
    const QFileInfo info(path);
    if (!info.exists())
        throw DatabaseError(DatabaseError::FileNotFound,
                            QStringLiteral("Could not find file '%1'.").arg(path));
    if (!info.isFile())
        throw DatabaseError(DatabaseError::NotADatabase,
                            QStringLiteral("'%1' is not a database file.").arg(path));
    // A file that is there but cannot be read is no missing file: it is told
    // with its reason, not taken for an empty place.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(DatabaseError::FileError,
                            QStringLiteral("Could not read file '%1': %2").arg(path, file.errorString()));
    const QByteArray head = file.read(sizeof sqliteHeader);
    if (head != QByteArray(sqliteHeader, sizeof sqliteHeader))
        throw DatabaseError(DatabaseError::NotADatabase,
                            QStringLiteral("'%1' is not a database in the format this program reads "
                                           "(SQLite 3). An old Jet .mdb file must be converted first.")
                                .arg(path));
}

bool Database::keptWithWriteAheadLog(const QString &path)
{
    // The read and write versions of the file's header are 2.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    return head.size() == 20 && head.at(18) == 2 && head.at(19) == 2;
}

void Database::open(const QString &path, Mode mode)
{
    close();
    checkDatabaseFile(path);

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(fileUri(path, mode));
    m_db.setConnectOptions(mode == Mode::ReadOnly ? QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY")
                                                  : QStringLiteral("QSQLITE_OPEN_URI"));
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        close();
        throw DatabaseError(engineNumber(error),
                            QStringLiteral("Could not open '%1': %2").arg(path, error.databaseText()));
    }
    m_path = path;
    m_mode = mode;
    m_registryKey = registryKey(path);
    registry()[m_registryKey] += 1;

    // Searches compare texts by one rule, in SQL as in the program; it lasts
    // as long as the connection, so every opening adds it once.
    if (const QString refusal = SearchText::addTo(engineHandle()); !refusal.isEmpty()) {
        close();
        throw DatabaseError(
            DatabaseError::Engine,
            QStringLiteral("The search rules cannot be added to '%1': %2").arg(path, refusal));
    }

    // A damaged file passes the header check and fails at its first read.
    try {
        QSqlQuery probe = run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, false);
        Q_UNUSED(probe);
    } catch (const DatabaseError &error) {
        close();
        throw DatabaseError(
            DatabaseError::NotADatabase,
            QStringLiteral("'%1' is damaged and cannot be read: %2").arg(path, error.description()));
    }
}

void Database::attach(const QString &path, const QString &schema, Mode mode)
{
    execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdentifier(schema)), {fileUri(path, mode)});
}

void Database::createFile(const QString &path, const QString &permissionsOf)
{
    if (path.trimmed().isEmpty())
        throw DatabaseError(DatabaseError::FileNotFound, QStringLiteral("No database file was named."));
    if (QFileInfo::exists(path))
        throw DatabaseError(DatabaseError::InUse, QStringLiteral("'%1' already exists.").arg(path));
    // An empty file is an empty database to the engine, which writes into it.
    if (!permissionsOf.isEmpty())
        DatabaseFiles::createLike(path, permissionsOf);
    const QString name = nextConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        bool ok = db.open();
        QString problem = db.lastError().databaseText();
        if (ok) {
            // Writing the schema version makes the engine write the file header.
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("PRAGMA user_version = 1"));
            if (!ok)
                problem = q.lastError().databaseText();
        }
        db.close();
        if (!ok) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            QFile::remove(path);
            throw DatabaseError(DatabaseError::Engine,
                                QStringLiteral("Could not create '%1': %2").arg(path, problem));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

void Database::close() noexcept
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (!m_registryKey.isEmpty()) {
        auto it = registry().find(m_registryKey);
        if (it != registry().end() && --it.value() <= 0)
            registry().erase(it);
        m_registryKey.clear();
    }
    m_depth = 0;
    m_schemaNames.reset();
}

void *Database::engineHandle() const
{
    if (!m_db.isOpen())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<void *const *>(handle.constData());
}

int Database::connectionsTo(const QString &path) { return registry().value(registryKey(path), 0); }

void Database::requireOpen() const
{
    if (!m_db.isOpen())
        throw DatabaseError(DatabaseError::NotOpen,
                            m_path.isEmpty() ? QStringLiteral("The database is not open.")
                                             : QStringLiteral("The database '%1' is not open.").arg(m_path));
}

void Database::fail(const QSqlError &error) const
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    fail(engineNumber(error), text);
}

void Database::fail(qint32 number, const QString &text) const
{
    // A refusal raised by the file's own triggers carries its error number
    // before a "|" (the engine passes the trigger's text on unchanged); a
    // table's own constraint is named so, and the engine puts its words before.
    static const QRegularExpression numbered(
        QStringLiteral("^(?:CHECK constraint failed: )?(\\d{1,9})\\|(.+)$"),
        QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = numbered.match(text); m.hasMatch())
        throw DatabaseError(m.captured(1).toInt(), m.captured(2));
    throw DatabaseError(number, text);
}

QSqlQuery Database::run(const QString &sql, const QVariantList &values, bool hooked)
{
    requireOpen();
    if (hooked && m_hook)
        m_hook(sql);
    // Names read under a version number that a rollback brings back need not
    // be that version's names; nor are they kept across a failure, which may
    // have rolled back as well.
    if (rollsBack(sql))
        m_schemaNames.reset();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // A statement without values goes to the engine as it is: preparing it
    // for bound values would first copy its text twice, character by character.
    if (values.isEmpty()) {
        requireDone(q.exec(sql), q);
        return q;
    }
    requireDone(q.prepare(sql), q);
    for (const QVariant &value : values)
        q.addBindValue(value);
    requireDone(q.exec(), q);
    return q;
}

void Database::requireDone(bool done, QSqlQuery &q)
{
    if (done)
        return;
    // Names are not kept across a failure, which may have rolled back.
    m_schemaNames.reset();
    const QSqlError error = q.lastError();
    q.finish();
    fail(error);
}

int Database::execute(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(sql, values);
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

Database::Statement Database::prepare(const QString &sql) { return Statement(*this, sql); }

Database::Statement::Statement(Database &db, const QString &sql) : m_db(&db), m_sql(sql)
{
    db.requireOpen();
    m_query = QSqlQuery(db.m_db);
    m_query.setForwardOnly(true);
    db.requireDone(m_query.prepare(sql), m_query);
}

int Database::Statement::execute(const QVariantList &values)
{
    Database &db = *m_db;
    db.requireOpen();
    if (db.m_hook)
        db.m_hook(m_sql);
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values.at(i));
    db.requireDone(m_query.exec(), m_query);
    const int changed = m_query.numRowsAffected();
    // Reset, not finished for good: the compiled program stays for the next run.
    m_query.finish();
    return changed;
}

Database::Rows Database::query(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(sql, values);
    Rows rows;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        rows.fields << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        rows.rows << row;
    }
    requireDone(!q.lastError().isValid(), q);
    q.finish();
    return rows;
}

QList<QVariantList> Database::readRows(const QString &sql) { return engineRows(sql, true); }

QList<QVariantList> Database::engineRows(const QString &sql, bool hooked)
{
    requireOpen();
    if (hooked && m_hook)
        m_hook(sql);
    auto *handle = static_cast<sqlite3 *>(engineHandle());
    sqlite3_stmt *statement = nullptr;
    // Finished whatever happens, so no read lock outlives the call.
    const auto finish = qScopeGuard([&] { sqlite3_finalize(statement); });
    auto failed = [&](int code) {
        // As for a statement run through Qt: names are not kept across a failure.
        m_schemaNames.reset();
        fail(code, QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(handle))));
    };
    // The engine reads statements in UTF-8; handing it UTF-16 makes it convert them itself, more slowly.
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    if (const int code = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, &tail);
        code != SQLITE_OK)
        failed(code);
    // The engine compiles the first statement only; whatever follows would
    // be passed over unseen. Qt's driver refuses it, and so does this reader.
    if (tail && !QByteArrayView(tail, text.constData() + text.size() - tail).trimmed().isEmpty())
        fail(SQLITE_MISUSE, QStringLiteral("Unable to execute multiple statements at a time"));
    QList<QVariantList> rows;
    const int columns = sqlite3_column_count(statement);
    int code = SQLITE_DONE;
    // Each value as Qt's driver gives it, so that both readers agree.
    while (statement && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        QVariantList &row = rows.emplaceBack();
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER: row.emplaceBack(qlonglong(sqlite3_column_int64(statement, i))); break;
            case SQLITE_FLOAT: row.emplaceBack(sqlite3_column_double(statement, i)); break;
            case SQLITE_NULL: row.emplaceBack(QMetaType::fromType<QString>()); break;
            case SQLITE_BLOB: {
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, i));
                row.emplaceBack(QByteArray(bytes, sqlite3_column_bytes(statement, i)));
                break;
            }
            default: {
                // ASCII reads the same whoever converts it, and most texts
                // are; any other text is converted by the engine, as Qt has it.
                const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
                const qsizetype size = sqlite3_column_bytes(statement, i);
                if (std::all_of(utf8, utf8 + size, [](char c) { return uchar(c) < 0x80; })) {
                    row.emplaceBack(QString::fromLatin1(utf8, size));
                    break;
                }
                const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, i));
                row.emplaceBack(
                    QString(text, sqlite3_column_bytes16(statement, i) / qsizetype(sizeof(QChar))));
            }
            }
        }
    }
    if (code != SQLITE_DONE)
        failed(code);
    return rows;
}

QVariant Database::scalar(const QString &sql, const QVariantList &values)
{
    const Rows rows = query(sql, values);
    if (rows.isEmpty() || rows.fields.isEmpty())
        return QVariant();
    return rows.rows.first().first();
}

qint64 Database::lastInsertRowId()
{
    return scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

namespace {

// A value the engine hands a hook, read as stored values are: Null, a whole
// number, a number, a text, or a blob's bytes.
QVariant hookValue(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return qlonglong(sqlite3_value_int64(value));
    case SQLITE_FLOAT: return sqlite3_value_double(value);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    default:
        return QString(static_cast<const QChar *>(sqlite3_value_text16(value)),
                       sqlite3_value_bytes16(value) / qsizetype(sizeof(QChar)));
    }
}

} // namespace

Database::RowChanges::RowChanges(Database &db)
{
    db.requireOpen();
    m_handle = db.engineHandle();
    sqlite3_preupdate_hook(
        static_cast<sqlite3 *>(m_handle),
        [](void *self, sqlite3 *handle, int operation, const char *schema, const char *table, sqlite3_int64,
           sqlite3_int64) { record(self, handle, operation, schema, table); },
        this);
}

Database::RowChanges::~RowChanges()
{
    sqlite3_preupdate_hook(static_cast<sqlite3 *>(m_handle), nullptr, nullptr);
}

void Database::RowChanges::record(void *self, void *handle, int operation, const char *schema,
                                  const char *table)
{
    auto *engine = static_cast<sqlite3 *>(handle);
    Row row{QString::fromUtf8(schema), QString::fromUtf8(table), {}, {}};
    const int columns = sqlite3_preupdate_count(engine);
    for (int column = 0; column < columns; ++column) {
        sqlite3_value *value = nullptr;
        if (operation != SQLITE_INSERT && sqlite3_preupdate_old(engine, column, &value) == SQLITE_OK)
            row.before << hookValue(value);
        if (operation != SQLITE_DELETE && sqlite3_preupdate_new(engine, column, &value) == SQLITE_OK)
            row.after << hookValue(value);
    }
    static_cast<RowChanges *>(self)->m_rows.append(std::move(row));
}

void Database::executeScript(const QString &script)
{
    QString statement;
    QChar quote;
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (!quote.isNull()) {
            statement += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'-' && i + 1 < script.size() && script.at(i + 1) == u'-') {
            while (i < script.size() && script.at(i) != u'\n')
                ++i;
            statement += u'\n';
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u';') {
            if (!statement.trimmed().isEmpty())
                execute(statement.trimmed());
            statement.clear();
            continue;
        }
        statement += c;
    }
    if (!statement.trimmed().isEmpty())
        execute(statement.trimmed());
}

void Database::checkIdentifier(const QString &name)
{
    auto refuse = [&](const QString &why) {
        throw DatabaseError(DatabaseError::BadName,
                            QStringLiteral("'%1' is not a valid name: %2.").arg(name, why));
    };
    if (name.isEmpty())
        refuse(QStringLiteral("it is empty"));
    // Judged character by character: a character beyond the basic plane is
    // one character (two UTF-16 halves), while a half on its own is refused.
    const QList<char32_t> judged = characters(name);
    if (judged.size() > 64)
        refuse(QStringLiteral("it is longer than 64 characters"));
    for (const char32_t c : judged) {
        const QChar::Category category = c == loneHalf ? QChar::Other_Surrogate : QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Other_Surrogate || category == QChar::Other_NotAssigned)
            refuse(QStringLiteral("it holds a control character"));
    }
    if (name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive))
        refuse(QStringLiteral("names beginning with \"sqlite_\" are the engine's own"));
}

QString Database::quoteIdentifier(const QString &name)
{
    checkIdentifier(name);
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

qsizetype Database::characterCount(const QString &text) { return characters(text).size(); }

QString Database::indexName(const QString &base, const QString &table)
{
    return QStringLiteral("%1 index of the table %2").arg(base, table);
}

bool Database::tableExists(const QString &name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? "
                                 "COLLATE NOCASE"),
                  {name})
               .toInt() > 0;
}

bool Database::nameInUse(const QString &name)
{
    if (name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive))
        return true;
    // The version changes with every change of the schema, by any connection.
    const qint64 version = schemaVersion();
    if (!m_schemaNames || m_schemaNames->version != version) {
        SchemaNames read{version, {}};
        for (const QVariantList &row : query(QStringLiteral("SELECT name FROM sqlite_master")).rows)
            read.names.insert(NameRule::key(row.first().toString()));
        m_schemaNames = std::move(read);
    }
    return m_schemaNames->names.contains(NameRule::key(name));
}

qint64 Database::schemaVersion() { return setting(QStringLiteral("schema_version")); }

void Database::executeCreating(const QString &sql, const QString &name) { executeCreating({{name, sql}}); }

void Database::executeCreating(const QList<Creation> &statements)
{
    for (const Creation &statement : statements)
        execute(statement.sql);
    if (!m_schemaNames)
        return;
    // Every change of the schema, by any connection, steps the version by
    // one: as many steps since the names were read as statements run are
    // these statements alone, and their names join them. Any other count
    // means other changes too (or a stale list); the names are then read
    // again at the next check.
    const qint64 after = schemaVersion();
    if (after == m_schemaNames->version + statements.size()) {
        for (const Creation &statement : statements)
            m_schemaNames->names.insert(NameRule::key(statement.name));
        m_schemaNames->version = after;
    }
}

QStringList Database::tableNames()
{
    QStringList names;
    const Rows rows = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                           "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    for (const QVariantList &row : rows.rows)
        names << row.first().toString();
    return names;
}

QList<Database::Column> Database::columns(const QString &table)
{
    QList<Column> result;
    const Rows rows = query(QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk "
                                           "FROM pragma_table_info(?)"),
                            {table});
    for (const QVariantList &row : rows.rows) {
        Column c;
        c.position = row.at(0).toInt();
        c.name = row.at(1).toString();
        c.type = row.at(2).toString();
        c.notNull = row.at(3).toInt() != 0;
        c.defaultValue = row.at(4);
        c.primaryKey = row.at(5).toInt() != 0;
        result << c;
    }
    return result;
}

bool Database::hasColumn(const QString &table, const QString &column)
{
    return hasColumn(columns(table), column);
}

std::optional<QStringList> Database::lackedColumns(const QString &schema, const QString &table,
                                                   const QStringList &columns)
{
    requireOpen();
    auto *handle = static_cast<sqlite3 *>(engineHandle());
    const QByteArray database = schema.toUtf8();
    const QByteArray name = table.toUtf8();
    auto has = [&](const char *column) {
        const int code = sqlite3_table_column_metadata(handle, database.constData(), name.constData(), column,
                                                       nullptr, nullptr, nullptr, nullptr, nullptr);
        // The plain error is the engine's "no such table column"; any other
        // is a failure to read the schema at all.
        if (code != SQLITE_OK && code != SQLITE_ERROR)
            fail(code, QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(handle))));
        return code == SQLITE_OK;
    };
    // Without a column the engine only looks the table up.
    if (!has(nullptr))
        return std::nullopt;
    QStringList lacked;
    for (const QString &column : columns) {
        if (!has(column.toUtf8().constData()))
            lacked << column;
    }
    return lacked;
}

bool Database::hasColumn(const QList<Column> &columns, const QString &column)
{
    for (const Column &c : columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<Database::Index> Database::indexes(const QString &table)
{
    QList<Index> result;
    const Rows list = query(
        QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY name"), {table});
    for (const QVariantList &row : list.rows) {
        Index index;
        index.name = row.at(0).toString();
        index.unique = row.at(1).toInt() != 0;
        index.origin = row.at(2).toString();
        const Rows cols =
            query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {index.name});
        for (const QVariantList &c : cols.rows)
            index.columns << c.first().toString();
        result << index;
    }
    return result;
}

QString Database::integrityCheck() { return checkVerdict(QStringLiteral("PRAGMA integrity_check")); }

QString Database::quickCheck() { return checkVerdict(QStringLiteral("PRAGMA quick_check")); }

QString Database::checkVerdict(const QString &pragma)
{
    const Rows rows = query(pragma);
    if (rows.isEmpty())
        return QStringLiteral("no answer");
    return rows.rows.first().first().toString();
}

qint64 Database::setting(const QString &pragma)
{
    // Read often (the schema's version at each name check): straight from the engine.
    const QList<QVariantList> rows = engineRows(QStringLiteral("PRAGMA ") + pragma, false);
    return rows.isEmpty() || rows.first().isEmpty() ? -1 : rows.first().first().toLongLong();
}

void Database::compactInto(const QString &target, CopySync sync)
{
    const QString vacuumInto = QStringLiteral("VACUUM INTO ?");
    const QString absoluteTarget = QFileInfo(target).absoluteFilePath();
    if (sync == CopySync::ByEngine) {
        execute(vacuumInto, {absoluteTarget});
    } else {
        // The engine syncs the copy as it would this connection's own file;
        // switched off here, it only hands the copy's pages to the system,
        // and the caller syncs them once. The file is read page by page
        // through the engine's small cache, never mapped whole, so the
        // program's memory does not grow with the file. The connection's
        // own setting comes back however the copy ends: its later writes
        // must be synced as before.
        const qint64 synchronous = setting(QStringLiteral("synchronous"));
        const auto restore = qScopeGuard([&] {
            try {
                control(QStringLiteral("PRAGMA synchronous = %1").arg(synchronous));
            } catch (...) {
                // The connection reports its trouble on its next use.
            }
        });
        control(QStringLiteral("PRAGMA synchronous = OFF"));
        execute(vacuumInto, {absoluteTarget});
    }
}

void Database::control(const QString &sql)
{
    QSqlQuery q = run(sql, {}, false);
    q.finish();
}

Database::Transaction::Transaction(Database &db) : m_db(db)
{
    m_name = QStringLiteral("vesk_sp%1").arg(++m_db.m_savepointCounter);
    m_db.control(QStringLiteral("SAVEPOINT ") + m_name);
    ++m_db.m_depth;
}

Database::Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        if (m_db.m_depth > 0)
            --m_db.m_depth;
        if (m_db.m_depth == 0) {
            // The outermost one rolls back whole: releasing it would commit an
            // empty write and still touch the file's header.
            m_db.control(QStringLiteral("ROLLBACK"));
        } else {
            m_db.control(QStringLiteral("ROLLBACK TO ") + m_name);
            m_db.control(QStringLiteral("RELEASE ") + m_name);
        }
    } catch (...) {
        // Nothing sound is left to do: the connection reports it on next use.
    }
}

void Database::Transaction::commit()
{
    if (m_done)
        return;
    m_db.control(QStringLiteral("RELEASE ") + m_name);
    if (m_db.m_depth > 0)
        --m_db.m_depth;
    m_done = true;
}

} // namespace vesk
