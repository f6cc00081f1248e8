#pragma once

#include <QString>

#include <functional>

namespace vesk {

class Database;
class Dialogs;
class Lexdeck;
struct DefPublics;

// The upkeep commands of the Configuration tab for database files outside a
// run: clearing the results store (numbering continues), saving a copy of the
// results database, and repairing and compacting a chosen database file. Each
// command reports its own failures through the dialogs and leaves every
// database of the program open as it found it.
class ResultsUpkeep {
public:
    ResultsUpkeep(DefPublics &publics, const Lexdeck &catalogue, Dialogs &dialogs);

    // Removes every stored run after an explicit Yes, keeping a copy of the
    // file beside it (results.mdb gives results.bku) and moving FirstRecord
    // past LastRecord so the next run is numbered on.
    void ClearResultsDatabase();
    // Asks for a file name and copies the results database there. The source
    // itself, however it is named (links, relative paths), is refused.
    void CopyResultsDatabase();
    // Checks and rebuilds the database file named by sourceText, then
    // compacts it. The file is mended or left exactly as it was. A database
    // the program holds open is closed for the repair and opened again.
    void RepairDatabase(const QString &sourceText);

    // The clear's copy of a database file: the last three characters of the
    // path replaced by "bku" (never the file itself).
    static QString clearBackupPath(const QString &path);
    // The repair's own copy, which never touches the clear's copy.
    static QString repairBackupPath(const QString &path);
    // The compacted file written before it replaces the original.
    static QString repairWorkPath(const QString &path);

    // Removes what a clear, repair or copy cut short (the program killed)
    // left beside the database at `path`: the hidden copies of the file, of
    // the clear's copy and of the repair's copy (DatabaseFiles::partPath).
    // Each command removes what an earlier one left beside the file it
    // writes; start-up calls this for every database it accepts.
    static void removeLeftovers(const QString &path);

    // Test seam: called with the name of a file just before another takes
    // its place (a copy, the cleared store, the repaired file), so that a test
    // can stop the program there.
    using ReplaceHook = std::function<void(const QString &replaced)>;
    void setReplaceHook(ReplaceHook hook) { m_replaceHook = std::move(hook); }

private:
    void report(int textId, const QString &description, int titleId);
    // Whether the results tables hold rows that a clear up to `last` keeps.
    static bool rowsBeyondRun(Database &db, qint32 last);
    // Writes the cleared store as a new file beside the open one, checks it
    // and puts it in the file's place; db is open on the new file afterwards.
    void replaceByClearedStore(Database &db, const QString &path, qint32 last);
    // The old file's schema, every row but the runs, the auto-increment
    // counters and FirstRecord = last + 1, in one transaction.
    static void copyClearedStore(Database &cleared, qint32 last);

    DefPublics &m_publics;
    const Lexdeck &m_catalogue;
    Dialogs &m_dialogs;
    ReplaceHook m_replaceHook;
};

} // namespace vesk
