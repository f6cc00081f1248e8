#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace vesk::test {

// A user whom file permissions bind, for the tests of read-only files. Run
// as an ordinary user, the tests need nothing. Run as root, whom permissions
// do not bind, the process acts as the unprivileged user 65534 ("nobody")
// while this object lives and as root again after it; where root cannot do
// that, bound() is false and the test skips, saying why.
class PermissionsBind {
public:
    static constexpr uid_t OtherUser = 65534;
    static constexpr gid_t OtherGroup = 65534;

    PermissionsBind()
    {
        if (::geteuid() != 0)
            return;
        m_root = true;
        m_bound = ::setegid(OtherGroup) == 0 && ::seteuid(OtherUser) == 0;
    }
    ~PermissionsBind()
    {
        if (m_root) {
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
    }
    PermissionsBind(const PermissionsBind &) = delete;
    PermissionsBind &operator=(const PermissionsBind &) = delete;

    bool bound() const { return !m_root || m_bound; }
    static const char *skipReason()
    {
        return "running as root, where file permissions do not bind, and the process cannot act as the "
               "unprivileged user 65534 instead";
    }

private:
    bool m_root = false;
    bool m_bound = false;
};

// Lets the other user into a folder root made (and write in it, as the
// folder's users may while its files are read-only to them).
inline bool openFolderToAll(const QString &folder)
{
    return ::chmod(QFile::encodeName(folder).constData(), 0777) == 0;
}

// New files are made with the given mask while this object lives, whatever
// mask the tests were started with.
class FileMask {
public:
    explicit FileMask(mode_t mask) : m_old(::umask(mask)) {}
    ~FileMask() { ::umask(m_old); }
    FileMask(const FileMask &) = delete;
    FileMask &operator=(const FileMask &) = delete;

private:
    mode_t m_old;
};

// New files get the usual default permissions (0644: the mask 022).
class UsualFileMask : public FileMask {
public:
    UsualFileMask() : FileMask(022) {}
};

inline bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

inline struct stat statOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

} // namespace vesk::test
