#include "ResultsUpkeep.h"

#include "Database.h"
#include "DatabaseCompactor.h"
#include "DatabaseFiles.h"
#include "DefPublics.h"
#include "ResultsStore.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "common/Dialogs.h"
#include "common/EventWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace vesk {

namespace {

constexpr int TextErrorOccurred = 13476;
constexpr int TextCopyError = 13479;
constexpr int TextInvalidSource = 13505;
constexpr int TextRepairErrorOccurred = 13506;
constexpr int TextCompactError = 13507;
constexpr int TextRepairError = 13508;
constexpr int TextCopyIntoItself = 13522;
constexpr int TextClearQuestion = 13523;
constexpr int TextClearTitle = 13524;

using DatabaseFiles::fsPath;
using DatabaseFiles::realFile;
using DatabaseFiles::replaceFile;
using DatabaseFiles::sameFile;

// Copies source over target as one step: the copy is written beside the
// target and renamed onto it, so a failure leaves the old target in place.
// What an earlier copy onto the same target left when it was cut short goes
// first.
void copyReplacing(const QString &source, const QString &targetName,
                   const ResultsUpkeep::ReplaceHook &beforeReplace)
{
    // A link is written through, as a plain copy would, not replaced by a file.
    const QString target = realFile(targetName);
    DatabaseFiles::requireWritable(target);
    DatabaseFiles::removeLeftoverParts(target);
    const QString part = DatabaseFiles::partPath(target);
    // As private as the file it replaces, or as the source where it replaces none.
    DatabaseFiles::copyInto(source, part, QFileInfo::exists(target) ? target : source);
    try {
        if (beforeReplace)
            beforeReplace(target);
        // Written over, as a copy onto it would: the file keeps its owner and mode.
        replaceFile(part, target);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

void removeFile(const QString &path)
{
    std::error_code ignored;
    std::filesystem::remove(fsPath(path), ignored);
}

} // namespace

ResultsUpkeep::ResultsUpkeep(DefPublics &publics, const Lexdeck &catalogue, Dialogs &dialogs)
    : m_publics(publics), m_catalogue(catalogue), m_dialogs(dialogs)
{
}

QString ResultsUpkeep::clearBackupPath(const QString &path)
{
    return DatabaseFiles::siblingPath(path, QStringLiteral("bku"));
}

QString ResultsUpkeep::repairBackupPath(const QString &path)
{
    return DatabaseFiles::siblingPath(path, QStringLiteral("rbk"));
}

QString ResultsUpkeep::repairWorkPath(const QString &path)
{
    return DatabaseFiles::siblingPath(path, QStringLiteral("new"));
}

void ResultsUpkeep::removeLeftovers(const QString &path)
{
    // Named as the commands name their targets: the clear's copy beside the
    // name it was given, the repair's beside the file itself.
    const QString file = realFile(path);
    for (const QString &target : {file, realFile(clearBackupPath(path)), realFile(repairBackupPath(file))})
        DatabaseFiles::removeLeftoverParts(target);
}

void ResultsUpkeep::report(int textId, const QString &description, int titleId)
{
    m_dialogs.messageBox(m_catalogue.LxdLoadString(textId) + u' ' + description,
                         titleId == 0 ? QString() : m_catalogue.LxdLoadString(titleId), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Exclamation);
}

void ResultsUpkeep::ClearResultsDatabase()
{
    const auto answer = m_dialogs.messageBox(m_catalogue.LxdLoadString(TextClearQuestion),
                                             m_catalogue.LxdLoadString(TextClearTitle),
                                             Dialogs::Buttons::YesNo, Dialogs::Icon::Exclamation);
    // Only an explicit Yes clears: a closed box or any other answer keeps the runs.
    if (answer != Dialogs::Answer::Yes)
        return;

    Database &db = m_publics.ResultsDb;
    const QString path = m_publics.ResultPath;
    bool compactionDue = false;
    try {
        // The cleared store replaces the file by a rename, which the folder
        // allows even where the file itself may not be written.
        DatabaseFiles::requireWritable(realFile(path));
        db.close();
        try {
            copyReplacing(path, clearBackupPath(path), m_replaceHook);
        } catch (...) {
            db.open(path);
            throw;
        }
        db.open(path);

        const ResultsStore::Configuration config = ResultsStore::ReadConfiguration(db);
        const qint32 last = config.lastRecord;
        if (last == std::numeric_limits<qint32>::max())
            throw AppError(6, QStringLiteral("Overflow: no run number follows %1.").arg(last));
        // Every stored run goes, so the store is built anew without them: far
        // cheaper than deleting a large store row by row and compacting it.
        // Rows the clear keeps (numbered past the last run) or another
        // connection to the file need the deletion in place.
        if (Database::connectionsTo(path) == 1 && !rowsBeyondRun(db, last)) {
            replaceByClearedStore(db, path, last);
        } else {
            Database::Transaction transaction(db);
            db.execute(QStringLiteral("UPDATE Configuration SET FirstRecord = ? WHERE rowid = ?"),
                       {qint32(last + 1), config.rowid});
            db.execute(QStringLiteral("DELETE FROM Summary WHERE RunID <= ?"), {qint32(last)});
            db.execute(QStringLiteral("DELETE FROM TestResults WHERE RunID <= ?"), {qint32(last)});
            transaction.commit();
            compactionDue = true;
        }
    } catch (const AppError &error) {
        if (!db.isOpen()) {
            try {
                db.open(path);
            } catch (const AppError &reopen) {
                report(TextErrorOccurred, error.description() + u' ' + reopen.description(), TextClearTitle);
                return;
            }
        }
        report(TextErrorOccurred, error.description(), TextClearTitle);
        return;
    }
    if (compactionDue) {
        DatabaseCompactor compactor(m_dialogs, [this](int id) { return m_catalogue.LxdLoadString(id); });
        compactor.CompactDb(db, path);
    }
}

bool ResultsUpkeep::rowsBeyondRun(Database &db, qint32 last)
{
    for (const char *table : {"Summary", "TestResults"}) {
        const QString sql =
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE RunID > ? OR RunID IS NULL)")
                .arg(QLatin1String(table));
        if (db.scalar(sql, {last}).toBool())
            return true;
    }
    return false;
}

void ResultsUpkeep::replaceByClearedStore(Database &db, const QString &path, qint32 last)
{
    // The file itself, so that a link to it stays a link.
    const QString file = realFile(path);
    const QString work = repairWorkPath(file);
    removeFile(work);
    try {
        Database::createFile(work, file);
        {
            Database cleared;
            cleared.open(work);
            // Tests make the clear fail on the work file through the same seam.
            cleared.setStatementHook(db.statementHook());
            cleared.attach(file, QStringLiteral("old"), Database::Mode::ReadOnly);
            copyClearedStore(cleared, last);
            cleared.execute(QStringLiteral("DETACH DATABASE old"));
            const QString verdict = cleared.quickCheck();
            if (verdict != QStringLiteral("ok"))
                throw DatabaseError(
                    DatabaseError::Engine,
                    QStringLiteral("The cleared store '%1' is not sound: %2").arg(work, verdict));
        }
        db.close();
        if (m_replaceHook)
            m_replaceHook(file);
        replaceFile(work, file);
        db.open(path);
    } catch (...) {
        removeFile(work);
        throw;
    }
}

void ResultsUpkeep::copyClearedStore(Database &cleared, qint32 last)
{
    const Database::Rows schema = cleared.query(QStringLiteral(
        "SELECT type, name, sql FROM old.sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE "
        "'sqlite\\_%' ESCAPE '\\' ORDER BY type <> 'table', rowid"));
    Database::Transaction transaction(cleared);
    QStringList tables;
    QStringList companions; // indexes, triggers and views, made once the rows are in
    for (const QVariantList &row : schema.rows) {
        if (row.at(0).toString() == QLatin1String("table")) {
            cleared.execute(row.at(2).toString());
            tables << row.at(1).toString();
        } else {
            companions << row.at(2).toString();
        }
    }
    for (const QString &table : tables) {
        if (table.compare(QLatin1String("Summary"), Qt::CaseInsensitive) == 0 ||
            table.compare(QLatin1String("TestResults"), Qt::CaseInsensitive) == 0)
            continue;
        // Row ids kept, so the first row stays the first (the Configuration row).
        QStringList names;
        bool rowIdAlias = false;
        for (const Database::Column &column : cleared.columns(table)) {
            names << Database::quoteIdentifier(column.name);
            rowIdAlias = rowIdAlias || (column.primaryKey && column.type.compare(QLatin1String("INTEGER"),
                                                                                 Qt::CaseInsensitive) == 0);
        }
        if (!rowIdAlias)
            names.prepend(QStringLiteral("rowid"));
        const QString quoted = Database::quoteIdentifier(table);
        cleared.execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM old.%1 ORDER BY rowid")
                            .arg(quoted, names.join(u',')));
    }
    // The auto-increment counters, so no result row id is ever given twice.
    if (cleared
            .scalar(QStringLiteral("SELECT count(*) FROM old.sqlite_master WHERE name = 'sqlite_sequence'"))
            .toInt() > 0)
        cleared.execute(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) SELECT name, seq FROM "
                                       "old.sqlite_sequence"));
    const qint64 configurationRow =
        cleared.scalar(QStringLiteral("SELECT min(rowid) FROM main.Configuration")).toLongLong();
    cleared.execute(QStringLiteral("UPDATE main.Configuration SET FirstRecord = ? WHERE rowid = ?"),
                    {qint32(last + 1), configurationRow});
    for (const QString &statement : companions)
        cleared.execute(statement);
    cleared.execute(QStringLiteral("PRAGMA main.user_version = %1")
                        .arg(cleared.scalar(QStringLiteral("PRAGMA old.user_version")).toLongLong()));
    transaction.commit();
}

void ResultsUpkeep::CopyResultsDatabase()
{
    Dialogs::FileChoice choice;
    choice.title = QStringLiteral("Save Results Database File As");
    choice.filter = QStringLiteral("Database files (*.mdb)|*.mdb|(*.*)|*.*");
    choice.filterIndex = 1;
    choice.initialDir = QDir::homePath();
    const std::optional<QString> chosen = Dialogs::pathOf(m_dialogs.saveFile(choice));
    EventWait::processPendingEvents();

    Database &db = m_publics.ResultsDb;
    const QString source = m_publics.ResultPath;
    if (chosen && sameFile(*chosen, source)) {
        report(TextCopyIntoItself, QString(), TextCopyError);
        return;
    }
    if (!chosen || chosen->isEmpty())
        return;

    QString problem;
    // Replacing a file that this program holds open would leave its
    // connection writing to a file that no longer has a name.
    if (Database::connectionsTo(*chosen) > 0) {
        problem = QStringLiteral("'%1' is a database this program has open.").arg(*chosen);
    } else {
        // A file the copy may not write is refused before the results
        // database is closed for the copy.
        try {
            DatabaseFiles::requireWritable(realFile(*chosen));
        } catch (const AppError &error) {
            problem = error.description();
        }
    }
    if (problem.isEmpty()) {
        db.close();
        {
            BusyCursor busy(m_dialogs);
            try {
                copyReplacing(source, *chosen, m_replaceHook);
            } catch (const AppError &error) {
                problem = error.description();
            }
        }
        try {
            db.open(source);
        } catch (const AppError &error) {
            problem = problem.isEmpty() ? error.description() : problem + u' ' + error.description();
        }
    }
    if (!problem.isEmpty())
        report(TextErrorOccurred, problem, TextCopyError);
}

void ResultsUpkeep::RepairDatabase(const QString &sourceText)
{
    const QString field = sourceText.trimmed();
    if (field.isEmpty()) {
        m_dialogs.messageBox(m_catalogue.LxdLoadString(TextInvalidSource), QString(), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Critical);
        return;
    }
    // The file itself, so that a link in the field is not replaced by a file.
    const QString path = realFile(field);
    const QString backup = repairBackupPath(path);
    const QString work = repairWorkPath(path);
    // The mended file replaces it by a rename, which the folder allows even
    // where the file itself may not be written.
    try {
        DatabaseFiles::requireWritable(path);
    } catch (const AppError &error) {
        report(TextRepairErrorOccurred, error.description(), TextRepairError);
        return;
    }

    // The program's own connections to the file are closed for the repair and
    // opened again after it; a connection held elsewhere refuses the repair.
    QList<Database *> held;
    for (Database *db : {&m_publics.AppDb, &m_publics.ResultsDb, &m_publics.PathLossDb,
                         &m_publics.ResultsInfoDb, &m_publics.FailureCodesDb}) {
        if (db->isOpen() && sameFile(db->path(), path))
            held << db;
    }
    struct Held {
        Database *db;
        QString path; // as the program opened it, which need not be the field's spelling
        Database::Mode mode;
    };
    QList<Held> reopen;
    for (Database *db : held) {
        reopen << Held{db, db->path(), db->mode()};
        db->close();
    }
    auto reopenHeld = [&]() -> QString {
        QString problem;
        for (const Held &h : reopen) {
            try {
                h.db->open(h.path, h.mode);
            } catch (const AppError &error) {
                problem += u' ' + error.description();
            }
        }
        return problem;
    };

    if (Database::connectionsTo(path) > 0) {
        const QString problem = reopenHeld();
        report(TextRepairErrorOccurred,
               QStringLiteral("'%1' is in use and cannot be repaired now.").arg(path) + problem,
               TextRepairError);
        return;
    }

    int failedTitle = 0;
    QString failure;
    bool backedUp = false;
    std::optional<BusyCursor> busy;
    busy.emplace(m_dialogs);
    try {
        // Opening the file first rolls back what a process killed mid-write
        // left in its journal, so the backup holds only committed data: the
        // raw file beside a hot journal may hold half a transaction.
        Database repair;
        repair.open(path);
        removeFile(backup);
        copyReplacing(path, backup, m_replaceHook);
        backedUp = true;

        failedTitle = TextRepairError;
        {
            QString verdict = repair.integrityCheck();
            if (verdict != QStringLiteral("ok")) {
                // Damaged indexes are rebuilt from their tables; damage to the
                // tables themselves is beyond this repair.
                repair.execute(QStringLiteral("REINDEX"));
                verdict = repair.integrityCheck();
                if (verdict != QStringLiteral("ok"))
                    throw DatabaseError(
                        DatabaseError::NotADatabase,
                        QStringLiteral("'%1' is damaged beyond repair: %2").arg(path, verdict));
            }

            failedTitle = TextCompactError;
            removeFile(work);
            DatabaseFiles::createLike(work, path);
            repair.compactInto(work);
            repair.close();
        }
        {
            Database check;
            check.open(work, Database::Mode::ReadOnly);
            // The engine wrote the copy from a file just found whole.
            const QString verdict = check.quickCheck();
            if (verdict != QStringLiteral("ok"))
                throw DatabaseError(
                    DatabaseError::NotADatabase,
                    QStringLiteral("The compacted copy of '%1' is not sound: %2").arg(path, verdict));
        }
        if (m_replaceHook)
            m_replaceHook(path);
        replaceFile(work, path);
        removeFile(backup);
    } catch (const AppError &error) {
        failure = error.description();
        removeFile(work);
        if (backedUp) {
            // The file goes back to exactly what it was before the repair.
            std::error_code restoreError;
            std::filesystem::rename(fsPath(backup), fsPath(path), restoreError);
            if (restoreError)
                failure += QStringLiteral(" The original is kept in '%1'.").arg(backup);
        }
    }

    const QString reopenProblem = reopenHeld();
    if (failure.isEmpty() && reopenProblem.isEmpty())
        return;
    busy.reset();
    if (failure.isEmpty() || failedTitle == 0)
        failedTitle = TextRepairError;
    m_dialogs.messageBox(m_catalogue.LxdLoadString(TextRepairErrorOccurred) + u' ' + failure + reopenProblem,
                         m_catalogue.LxdLoadString(failedTitle), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Exclamation);
    EventWait::processPendingEvents();
}

} // namespace vesk
