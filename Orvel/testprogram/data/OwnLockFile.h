#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace vesk {

// A lock file this program makes and keeps: the station's lock and the
// helper file beside it by which starts take turns. It is written as Qt's
// lock writes its files (the process id, the program's file name, the host
// name, the machine's id and the boot's id, each on a line), since older
// programs on a station read them that way.
//
// Unlike Qt's lock, it is made readable by every account whatever the
// umask (another account's start must read who holds the station), and it
// is let go by removing what its path names only while that is still the
// file made here: a start whose file was judged stale and replaced while it
// was stopped must never remove the file of the start that replaced it.
class OwnLockFile {
public:
    enum class Result {
        Taken,        // made, locked and named: this program holds it
        Busy,         // a file stands at the path, or another start locked the one just made
        CannotBeMade, // the folder cannot be made or written (why() says which)
    };

    explicit OwnLockFile(const QString &path) : m_path(path) {}
    ~OwnLockFile() { release(); }
    OwnLockFile(const OwnLockFile &) = delete;
    OwnLockFile &operator=(const OwnLockFile &) = delete;

    const QString &path() const { return m_path; }
    bool isHeld() const { return m_fd >= 0; }
    // Makes the file where none stands, locks it as a holder keeps it, and
    // writes this program's name in it.
    Result take();
    // Why the file could not be made.
    QString why() const;
    // Whether the path still names the file this program holds.
    bool stillAtItsPath() const;
    // Removes the file if its path still names it, and lets go of its locks.
    void release();

    // For tests: called once the file has been made, before it is locked,
    // so a test can stop the start there as a stopped program would be.
    void setAfterMaking(std::function<void()> hook) { m_afterMaking = std::move(hook); }

private:
    QString m_path;
    int m_fd = -1;
    int m_error = 0;
    std::function<void()> m_afterMaking;
};

} // namespace vesk
