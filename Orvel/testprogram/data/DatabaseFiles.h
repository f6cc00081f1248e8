#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>

// Names and identities of the files that stand beside a database: its
// backups and work copies, and the check that two names lead to one file.
// Every copy of a database is made here, private from its first byte.
namespace vesk::DatabaseFiles {

// The path as the file system spells it (the local 8-bit encoding).
std::filesystem::path fsPath(const QString &path);

// Whether two names lead to the same existing file, whatever links, relative
// parts or spellings they use. A name that leads to no file is no other file.
bool sameFile(const QString &a, const QString &b);

// The file a name leads to, links and relative parts resolved, or the name
// as given when it leads to no file yet. Renaming onto this replaces the file
// itself, so that a link to it stays a link.
QString realFile(const QString &path);

// Replaces `to` by `from` in one step, as the platform's rename does. Where
// `to` exists, `from` first takes its permissions, and its owner and group as
// far as the system lets this user give them (an ordinary user cannot hand a
// file to another user): what replaces a file is written over it, not a new
// file. Throws a DatabaseError (FileError) when it cannot, and then nothing
// has moved.
void replaceFile(const QString &from, const QString &to);

// Why this (effective) user may not write the file or folder at `path`, as
// the system says it ("Permission denied"); empty when it may, or when there
// is nothing there.
QString writeRefusal(const QString &path);

// A rename replaces a file whoever may write it, as long as its folder may be
// written: every command that replaces a file this way first calls this,
// which throws a DatabaseError (ReadOnly) naming the file when it exists and
// this user may not write it. A missing file passes (nothing is replaced).
void requireWritable(const QString &path);

// The file beside `path` with its extension replaced by `ending` ("bak",
// "new", "bku", ...), or added when it has none. Never the database itself: a
// database that already ends that way gets the ending added instead, and so
// does one that the first name leads to (a second name of the file).
QString siblingPath(const QString &path, const QString &ending);
// Both names siblingPath may give: the extension replaced, and the ending
// added (the same name for a path without an extension).
std::array<QString, 2> siblingNames(const QString &path, const QString &ending);

// Whether the name `name` is a plain file (not a link) that is `file`
// itself: a second (hard) name of it.
bool isSecondName(const QString &name, const QString &file);

// Removes the plain file at `path`, if that is what it is: never a link, a
// folder or what a link leads to.
void removePlainFile(const QString &path);

// Creates the new, empty file `path` with the permissions of `model` (and its
// owner and group as far as this user may give them), so that a copy of a
// private file is never readable by others while it is written; a model that
// is not there gives a file only this user may read. An existing path is
// refused. Throws a DatabaseError (FileError) when it cannot.
void createLike(const QString &path, const QString &model);

// Whether a copy must be on the disk before the call returns: a copy that
// is to take a file's place or be kept must, a throwaway copy need not.
enum class Sync { ToDisk, None };

// Copies `source` into the new file `target`, made as createLike(target,
// model) makes it, and with Sync::ToDisk waits until the copy is on the disk.
// A failure removes the target and throws a DatabaseError (FileError) with
// the system's reason.
void copyInto(const QString &source, const QString &target, const QString &model, Sync sync = Sync::ToDisk);

// The hidden file a copy is written to beside `target` before a rename puts
// it in the target's place: "." + the target's name + "." + a new random
// uuid (32 hex digits) + ".part". A copy cut short by a kill stays there.
QString partPath(const QString &target);

// Whether `name` (a file name without folder) is one that partPath gives for
// a target named `targetName`: exactly that shape, around a well-formed uuid.
bool isPartName(const QString &name, const QString &targetName);

// A side file the engine keeps beside a database it has open: its ending
// after the database's name, and whether the engine applies what it holds to
// the database before it reads it (a rollback journal is put back, a
// write-ahead log read in; the log's index is only rebuilt).
struct EngineSideFile {
    QStringView ending;
    bool applied;
};
inline constexpr std::array<EngineSideFile, 3> EngineSideFiles{
    {{u"-journal", true}, {u"-wal", true}, {u"-shm", false}}};

// The side file with `ending` that the engine keeps for the database at
// `path`. The engine follows links to the file itself and keeps its journal
// and log beside that, not beside the link.
QString sideFile(const QString &path, QStringView ending);

// Removes the copies an interrupted command left beside `target`: the plain
// files whose names partPath gives for it, and the side files the engine
// keeps beside such a copy while it has it open. Nothing else is touched: no
// other name, and no link or folder of such a name.
void removeLeftoverParts(const QString &target);

} // namespace vesk::DatabaseFiles
