#pragma once

#include "OwnLockFile.h"

#include <QString>
#include <functional>

namespace vesk {

class Dialogs;

// Keeps a station to one program at a time. The station is what its machine
// settings file describes (the five databases it names, the test set and the
// serial line of its link settings), so the lock is a file beside that one,
// named after it (Settings/OrvelVesk.station.lock). Two copies on one
// station would replace each other's database files under the other's open
// connection (compaction, clearing and repair replace a file by a rename)
// and share one test set.
//
// The lock file names the process that holds it, its host and its program,
// and its holder keeps it locked (flock, and a record lock for network
// folders); it is removed when the holder releases it or ends normally. It
// is readable by every account, whatever the umask, so that a start of
// another account can tell who holds the station; a lock file this user
// cannot read is never taken for free: the start is refused, told the
// account that owns the file.
//
// A lock file of this host that no holder keeps locked is taken over by the
// next start, whatever process its number names now (a killed program's
// number may have gone to another program, or name a zombie): a live holder
// always keeps its file locked. Where the folder keeps no locks at all, or
// for a lock written on another host (a station folder shared over the
// network), only what the file names can be judged: a lock that names a
// process of this host that has ended is taken over, one that names a
// running program stays (never given up for its age, since a station runs
// for days); one of another host stays until its program ends there, or
// until it is removed by hand: the refusal names the lock file for that. A
// lock file that names no holder (empty or garbled: a power cut between the
// file's creation and its content reaching the disk leaves such a file) is
// taken over once it is older than the moment its holder takes to write it.
//
// A lock file is judged through one descriptor that holds the file's locks
// while it is judged, and is removed only if its path still names that file,
// so a file another start made in its place meanwhile is never removed. The
// starts that judge and take over a lock take turns by a helper file beside
// it (<lock>.rmlock, the one Qt's lock takes before it removes a stale lock
// of its own accord); a helper file left by a start that ended is taken over
// the same way. A start stopped for longer than that moment between making
// one of these files and locking it may find it taken over meanwhile: the
// start holds the station only if, once its lock is taken, the paths of the
// lock and of the helper still name the files it made.
class StationLock {
public:
    enum class Outcome {
        Held,          // this program holds the station
        HeldElsewhere, // another running program holds it (here, or on another host), or may: the
                       // lock file belongs to another account and this user cannot read it
        NotYet,        // the lock cannot be judged yet: it names no program and is young, or
                       // another start is taking the station at this moment
        Unguarded,     // no lock file can be made there (its folder cannot be made or written)
        Unusable,      // something other than a lock file stands at the lock's path
    };

    // How old a lock that names no holder must be before it is taken over:
    // its holder writes its name within a moment of making the file.
    static constexpr int UnnamedLockAgeSeconds = 10;

    explicit StationLock(const QString &machineSettingsFile);
    ~StationLock(); // releases a lock it holds
    StationLock(const StationLock &) = delete;
    StationLock &operator=(const StationLock &) = delete;

    // Tries once, without waiting for a holder (only for another start that
    // is taking the station this moment, a few seconds at most); holding
    // the station already answers Held.
    Outcome acquire();
    // What the operator is told about the last outcome: why the start is
    // refused, or that the station is not guarded; empty while held.
    const QString &message() const { return m_message; }

    // acquire(), telling the operator what keeps the program from the
    // station: a start refused (another program holds the station, or the
    // lock cannot be judged yet) or a station that cannot be guarded. The
    // message goes to the warnings (the standard error), and also to a box
    // when `dialogs` is given (none where there is no screen to show one
    // on). Whether the program may go on: a station that cannot be guarded
    // still starts, since the lock must never keep an operator from the
    // station for good.
    bool admit(Dialogs *dialogs);

    // For tests: called once a lock file has been judged stale through its
    // descriptor, before it is removed, so a test can put another file at
    // the path in that moment, as a concurrent start could.
    void setBeforeRemovingStaleLock(std::function<void()> hook) { m_beforeRemoving = std::move(hook); }
    // For tests: called each time this start finds the turn kept by another
    // start, before it waits for it.
    void setWhileWaitingForTurn(std::function<void()> hook) { m_whileWaiting = std::move(hook); }
    // For tests: called with the path of a file this start has just made
    // (the lock, or the helper of its turn), before it locks the file, so a
    // test can stop the start there as a stopped program would be.
    void setAfterMakingAFile(std::function<void(const QString &path)> hook)
    {
        m_afterMaking = std::move(hook);
    }

private:
    QString m_settingsFile;
    QString m_lockFile;
    OwnLockFile m_lock;
    QString m_message;
    std::function<void()> m_beforeRemoving;
    std::function<void()> m_whileWaiting;
    std::function<void(const QString &)> m_afterMaking;
};

} // namespace vesk
