#include "StationLock.h"

#include "common/Dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QtDebug>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk {

namespace {

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// Who holds the lock, as its file says: "process 1234", with the host when
// it is another; empty when the file names none: it is gone (its holder
// just ended), cannot be read, or is empty or garbled.
QString holderOf(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString program;
    if (!lock.getLockInfo(&pid, &host, &program))
        return {};
    QString holder = QStringLiteral("process %1").arg(pid);
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        holder += QStringLiteral(" on %1").arg(host);
    return holder;
}

// Whether the file was last changed more than `seconds` ago; a change time
// ahead of the clock (the clock was set back) counts by its distance.
bool olderThan(const QString &file, int seconds)
{
    const QFileInfo info(file);
    if (!info.exists())
        return false;
    const qint64 age = info.lastModified().msecsTo(QDateTime::currentDateTime());
    return qAbs(age) > qint64(seconds) * 1000;
}

// Removes a lock file that no live program holds. A holder locks the file
// (as QLockFile does: flock, and a record lock for network folders) before
// it writes its name, so a file still locked is kept however it reads. The
// file removed is the one locked here, not one another start made in its
// place meanwhile. False when it stays.
bool removeUnheldLockFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct flock wholeFile {};
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET;
    struct stat opened {};
    struct stat named {};
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_SETLK, &wholeFile) == 0 &&
                         ::fstat(fd, &opened) == 0 && ::stat(name.constData(), &named) == 0 &&
                         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
                         ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

QString lockFileFor(const QString &machineSettingsFile)
{
    // Not "<settings file>.lock": the settings reader locks that name itself
    // while it writes the file, and would wait for this lock for good.
    const QFileInfo settings(machineSettingsFile);
    return settings.dir().filePath(settings.completeBaseName() + QStringLiteral(".station.lock"));
}

} // namespace

StationLock::StationLock(const QString &machineSettingsFile)
    : m_settingsFile(machineSettingsFile), m_lockFile(lockFileFor(machineSettingsFile)),
      m_lock(std::make_unique<QLockFile>(m_lockFile))
{
    // Only a process that has gone frees the lock: a station's program runs
    // for days, so no age makes its lock stale.
    m_lock->setStaleLockTime(0);
}

StationLock::~StationLock() = default;

StationLock::Outcome StationLock::acquire()
{
    m_message.clear();
    if (m_lock->isLocked())
        return Outcome::Held;
    // A new station has no settings folder until its settings are first saved.
    const QString folder = QFileInfo(m_lockFile).absolutePath();
    if (QDir().mkpath(folder) && (m_lock->tryLock(0) || takeOverUnnamedLock()))
        return Outcome::Held;
    if (m_lock->error() == QLockFile::LockFailedError) {
        const QString holder = holderOf(*m_lock);
        m_message = QStringLiteral("VeSK is already running on this station%1.  Only one copy may run on a "
                                   "station at a time: use the window that is open, or close it before "
                                   "starting again.\n\nStation: %2\nLock file: %3")
                        .arg(holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder),
                             shown(m_settingsFile), shown(m_lockFile));
        return Outcome::HeldElsewhere;
    }
    const QString why = m_lock->error() == QLockFile::PermissionError
                            ? QStringLiteral("its folder cannot be written")
                            : QStringLiteral("its folder cannot be made or written");
    m_message = QStringLiteral("VeSK cannot keep this station to one program: the lock file %1 cannot be "
                               "made (%2).  The station starts, but a second copy started on it would not "
                               "be stopped.")
                    .arg(shown(m_lockFile), why);
    return Outcome::Unguarded;
}

bool StationLock::takeOverUnnamedLock()
{
    if (m_lock->error() != QLockFile::LockFailedError || !holderOf(*m_lock).isEmpty())
        return false;
    if (!QFileInfo::exists(m_lockFile)) // its holder let go a moment ago
        return m_lock->tryLock(0);
    if (!olderThan(m_lockFile, UnnamedLockAgeSeconds))
        return false;
    if (!removeUnheldLockFile(m_lockFile))
        return false;
    qWarning().noquote() << QStringLiteral("VeSK took over the lock file %1: it named no program (it was "
                                           "left by a program that ended before writing its name).")
                                .arg(shown(m_lockFile));
    return m_lock->tryLock(0);
}

bool StationLock::admit(Dialogs *dialogs)
{
    const Outcome outcome = acquire();
    if (outcome == Outcome::Held)
        return true;
    const bool refused = outcome == Outcome::HeldElsewhere;
    qWarning().noquote() << m_message;
    if (dialogs)
        dialogs->messageBox(m_message, QStringLiteral("VeSK"), Dialogs::Buttons::Ok,
                            refused ? Dialogs::Icon::Critical : Dialogs::Icon::Exclamation, 1);
    return !refused;
}

} // namespace vesk
