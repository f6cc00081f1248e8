#pragma once

#include <QString>
#include <memory>

class QLockFile;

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
// The lock file names the process that holds it, its host and its program;
// it is removed when the holder releases it or ends normally. A lock whose
// process has gone (killed, crashed) is taken over by the next start; a lock
// that names its holder is never given up for its age, since a station runs
// for days. A lock that names no holder (empty or garbled: a power cut
// between the file's creation and its content reaching the disk leaves such
// a file) is taken over once it is older than the moment its holder takes to
// write it, unless a live holder keeps it locked. A lock written on another
// host (a station folder shared over the network) cannot be checked from
// here and stays until its program ends there, or until it is removed by
// hand: the refusal names the lock file for that.
class StationLock {
public:
    enum class Outcome {
        Held,          // this program holds the station
        HeldElsewhere, // another running program holds it
        Unguarded,     // no lock file can be made there (its folder cannot be made or written)
    };

    // How old a lock that names no holder must be before it is taken over:
    // its holder writes its name within a moment of making the file.
    static constexpr int UnnamedLockAgeSeconds = 10;

    explicit StationLock(const QString &machineSettingsFile);
    ~StationLock(); // releases a lock it holds
    StationLock(const StationLock &) = delete;
    StationLock &operator=(const StationLock &) = delete;

    // Tries once, without waiting; holding the station already answers Held.
    Outcome acquire();
    // What the operator is told about the last outcome: why the start is
    // refused, or that the station is not guarded; empty while held.
    const QString &message() const { return m_message; }

    // acquire(), telling the operator what keeps the program from the
    // station: a start refused (another program holds the station) or a
    // station that cannot be guarded. The message goes to the warnings (the
    // standard error), and also to a box when `dialogs` is given (none where
    // there is no screen to show one on). Whether the program may go on: a
    // station that cannot be guarded still starts, since the lock must never
    // keep an operator from the station for good.
    bool admit(Dialogs *dialogs);

private:
    // Takes over a lock that names no holder and is older than a moment.
    bool takeOverUnnamedLock();

    QString m_settingsFile;
    QString m_lockFile;
    std::unique_ptr<QLockFile> m_lock;
    QString m_message;
};

} // namespace vesk
