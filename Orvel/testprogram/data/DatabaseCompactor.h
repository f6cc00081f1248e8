#pragma once

#include "CatalogueText.h"
#include "Database.h"

#include "common/Dialogs.h"

#include <functional>

namespace vesk {

// Compacts a database file after tables or runs were deleted. The compacted
// copy is written beside the file ("…new"), checked and synced, and put in
// the file's place in one atomic rename; the old file is kept under a second
// name ("…bak") until the replacement is open and checked. Any failure leaves
// the file as it was and the database open, and tells the operator with the
// caller's texts.
class DatabaseCompactor {
public:
    // Where a test makes the sequence fail.
    enum class Step { Backup, Compact, Verify, Sync, Close, Replace, Reopen, RemoveBackup };
    using FaultHook = std::function<void(Step)>;

    // errorText and title are the catalogue ids of the failure message: the
    // text put before the engine's description, and the title.
    DatabaseCompactor(Dialogs &dialogs, CatalogueText catalogue, int errorText = 13070, int title = 13071);

    // database is the shared object every user holds (reopened in place),
    // path its file. Returns true when the file was compacted.
    bool CompactDb(Database &database, const QString &path);

    // The backup and work files beside a database: its extension replaced by
    // "bak" / "new", never the database's own name.
    static QString backupPath(const QString &path);
    static QString workPath(const QString &path);

    // Removes what a compaction of the database at `path` left when the
    // program was killed during it: the half-made copy (workPath) with the
    // side files the engine keeps beside it while it writes it, and a backup
    // that is only a second name of the file itself, as the backup is until
    // the compacted copy takes the file's place. A backup that is a file of
    // its own stays: it is the database as it was before a compaction that
    // was cut short after it replaced the file, or that could not put the
    // old file back. Nothing goes while the file itself is not there. Start-up
    // calls this for every database it accepts, and every compaction first.
    static void removeLeftovers(const QString &path);

    void setFaultHook(FaultHook hook) { m_hook = std::move(hook); }

private:
    void step(Step s) const;

    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
    int m_errorText;
    int m_title;
    FaultHook m_hook;
};

} // namespace vesk
