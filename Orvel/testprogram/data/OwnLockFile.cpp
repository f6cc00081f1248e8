#include "OwnLockFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk {

namespace {

// Locks a file just made as its holder keeps it while it runs: by flock for
// the programs of this machine, and by a record lock for those of other
// hosts on a network folder. Whether no other start has the file locked:
// one that does is judging it this moment, and may take it for stale.
bool lockAsTheHolder(int fd)
{
    struct flock wholeFile {};
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Where flock is itself made of record locks (NFS), this one can
        // meet it; the file is held by then, so a failure is left alone, as
        // Qt's lock leaves it.
        ::fcntl(fd, F_SETLK, &wholeFile);
        return true;
    }
    if (errno == EWOULDBLOCK)
        return false;
    // A folder that supports neither lock leaves the judgement to what the
    // file names.
    return ::fcntl(fd, F_SETLK, &wholeFile) == 0 || (errno != EACCES && errno != EAGAIN);
}

bool writeWhole(int fd, const QByteArray &content)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t written = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// What Qt's lock writes in its files.
QByteArray holderName()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

} // namespace

OwnLockFile::Result OwnLockFile::take()
{
    if (m_fd >= 0)
        return Result::Taken;
    // Never over a file that stands there, nor through a link.
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = errno;
        return m_error == EEXIST ? Result::Busy : Result::CannotBeMade;
    }
    m_fd = fd;
    // Readable by every account that may run the station, whatever the
    // umask. A folder that keeps no modes (a network share) may refuse; its
    // files are then as readable as it makes them.
    ::fchmod(fd, 0644);
    if (m_afterMaking)
        m_afterMaking();
    if (!lockAsTheHolder(fd)) {
        release();
        return Result::Busy;
    }
    if (!writeWhole(fd, holderName())) {
        m_error = errno;
        release();
        return Result::CannotBeMade;
    }
    // Its content on the disk before the station is used; a folder that
    // cannot say so is used all the same.
    ::fdatasync(fd);
    return Result::Taken;
}

QString OwnLockFile::why() const
{
    return m_error == EACCES || m_error == EPERM || m_error == EROFS
               ? QStringLiteral("its folder cannot be written")
               : QStringLiteral("its folder cannot be made or written");
}

bool OwnLockFile::stillAtItsPath() const
{
    struct stat held {};
    struct stat named {};
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 &&
           ::lstat(QFile::encodeName(m_path).constData(), &named) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

void OwnLockFile::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no start finds it unlocked meanwhile.
    if (stillAtItsPath())
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(std::exchange(m_fd, -1));
}

} // namespace vesk
