#include "DatabaseCompactor.h"

#include "DatabaseFiles.h"

#include "common/EventWait.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <future>
#include <system_error>

#include <unistd.h>

namespace vesk {

namespace {

using DatabaseFiles::fsPath;
using DatabaseFiles::replaceFile;

// Waits until the file's content is on the disk.
void syncToDisk(const QString &path)
{
    QFile file(path);
    QString problem;
    if (!file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    else if (::fdatasync(file.handle()) != 0)
        problem = QString::fromStdString(std::error_code(errno, std::generic_category()).message());
    if (!problem.isEmpty())
        throw DatabaseError(DatabaseError::Engine,
                            QStringLiteral("Could not write '%1' to the disk: %2").arg(path, problem));
}

void removeIfThere(const QString &path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw DatabaseError(DatabaseError::InUse, QStringLiteral("Could not delete '%1'.").arg(path));
}

} // namespace

DatabaseCompactor::DatabaseCompactor(Dialogs &dialogs, CatalogueText catalogue, int errorText, int title)
    : m_dialogs(dialogs), m_catalogue(std::move(catalogue)), m_errorText(errorText), m_title(title)
{
}

QString DatabaseCompactor::backupPath(const QString &path)
{
    return DatabaseFiles::siblingPath(path, QStringLiteral("bak"));
}

QString DatabaseCompactor::workPath(const QString &path)
{
    return DatabaseFiles::siblingPath(path, QStringLiteral("new"));
}

void DatabaseCompactor::removeLeftovers(const QString &path)
{
    const QString file = DatabaseFiles::realFile(path);
    if (!QFileInfo::exists(file))
        return;
    // Both names a backup may have: the second is taken while the first is
    // a second name of the file. Never the file's own name, in any case.
    for (const QString &backup : DatabaseFiles::siblingNames(file, QStringLiteral("bak"))) {
        if (QFileInfo(backup).absoluteFilePath().compare(file, Qt::CaseInsensitive) != 0 &&
            DatabaseFiles::isSecondName(backup, file))
            DatabaseFiles::removePlainFile(backup);
    }
    // A backup copied where the file system has no links, cut short before
    // it took the backup's name.
    DatabaseFiles::removeLeftoverParts(backupPath(file));
    const QString work = workPath(file);
    DatabaseFiles::removePlainFile(work);
    for (const DatabaseFiles::EngineSideFile &side : DatabaseFiles::EngineSideFiles)
        DatabaseFiles::removePlainFile(work + side.ending.toString());
}

void DatabaseCompactor::step(Step s) const
{
    if (m_hook)
        m_hook(s);
}

bool DatabaseCompactor::CompactDb(Database &database, const QString &path)
{
    BusyCursor busy(m_dialogs);
    // The file itself, not a link to it: renaming onto a link would replace
    // the link by the compacted file and leave the linked file behind.
    const QString file = DatabaseFiles::realFile(path);
    // A backup left as a second name of the file would push this one's
    // backup to another name, and a stale journal of the work file would
    // stand beside the new one.
    removeLeftovers(file);
    const QString backup = backupPath(file);
    const QString work = workPath(file);
    bool backupMade = false;
    bool replaced = false;

    try {
        // The new file takes the old one's place by a rename, which the
        // folder allows even where the file itself may not be written.
        DatabaseFiles::requireWritable(file);
        if (!database.isOpen())
            database.open(path);
        // Replacing the file under another connection would leave that
        // connection writing to a file nobody sees again.
        if (Database::connectionsTo(path) > 1)
            throw DatabaseError(
                DatabaseError::InUse,
                QStringLiteral("'%1' is open elsewhere in the program; it was not compacted.").arg(path));

        step(Step::Backup);
        removeIfThere(backup);
        // The file is only ever replaced by a rename, never written in place,
        // so a second name for it keeps the old content as well as a copy
        // would; a copy is made where the file system has no such links,
        // and takes the backup's name only once it is whole.
        std::error_code linkError;
        std::filesystem::create_hard_link(fsPath(file), fsPath(backup), linkError);
        if (linkError) {
            const QString part = DatabaseFiles::partPath(backup);
            DatabaseFiles::copyInto(file, part, file);
            try {
                replaceFile(part, backup);
            } catch (...) {
                QFile::remove(part);
                throw;
            }
        }
        backupMade = true;

        step(Step::Compact);
        removeIfThere(work);
        // As private as the file it is to replace, from its first byte.
        DatabaseFiles::createLike(work, file);
        database.compactInto(work, Database::CopySync::ByCaller);
        // The copy goes to the disk while it is checked, on a second thread
        // where one can be had (else when it is waited for). Leaving this
        // block in any way waits for the sync, so the work file is never
        // removed under it.
        std::future<void> synced =
            std::async(std::launch::async | std::launch::deferred, [work] { syncToDisk(work); });

        step(Step::Verify);
        {
            // The engine wrote the copy itself from a sound file, so one
            // quick check of its structure is enough before it takes the
            // file's place; a full check would cost more than the rebuild.
            // It reads the copy through the engine's small cache, as the
            // rebuild read the file: memory stays the same for any size.
            Database check;
            check.open(work, Database::Mode::ReadOnly);
            // A page too damaged to read fails the check outright instead of
            // being listed; either way the copy is named in the message.
            QString verdict;
            try {
                verdict = check.quickCheck();
            } catch (const DatabaseError &error) {
                verdict = error.description();
            }
            if (verdict != QLatin1String("ok"))
                throw DatabaseError(
                    DatabaseError::Engine,
                    QStringLiteral("The compacted copy '%1' is damaged: %2").arg(work, verdict));
        }

        step(Step::Sync);
        // Only a copy that is on the disk may take the file's place: after a
        // crash the name must lead to the old content or to the whole new one.
        synced.get();

        step(Step::Close);
        database.close();

        step(Step::Replace);
        replaceFile(work, file);
        replaced = true;

        step(Step::Reopen);
        // The copy was checked before it took the file's place; opening
        // reads its schema, which proves the rename left a readable file.
        database.open(path);

        step(Step::RemoveBackup);
        QFile::remove(backup);
        return true;
    } catch (const AppError &error) {
        QString description = error.description();
        // Put the old file back where it was and open it again.
        bool restored = true;
        if (replaced) {
            database.close();
            try {
                replaceFile(backup, file);
            } catch (const AppError &restoreError) {
                restored = false;
                description += QStringLiteral(" ") + restoreError.description() +
                               QStringLiteral(" The old database is kept in '%1'.").arg(backup);
            }
        }
        QFile::remove(work);
        if (!database.isOpen()) {
            try {
                database.open(path);
            } catch (const AppError &openError) {
                description += QStringLiteral(" ") + openError.description();
            }
        }
        if (backupMade && restored)
            QFile::remove(backup);
        m_dialogs.messageBox(m_catalogue(m_errorText) + u' ' + description, m_catalogue(m_title),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        EventWait::processPendingEvents();
        return false;
    }
}

} // namespace vesk
