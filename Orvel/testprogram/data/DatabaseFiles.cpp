#include "DatabaseFiles.h"

#include "DatabaseError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk::DatabaseFiles {

namespace {

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::error_code(error, std::generic_category()).message().c_str());
}

void keepOwnerAndMode(const QString &replacement, const QString &original)
{
    const QByteArray from = QFile::encodeName(original);
    const QByteArray to = QFile::encodeName(replacement);
    struct stat old {};
    if (::stat(from.constData(), &old) != 0)
        return; // nothing to keep: the original is gone
    // The owner first: handing a file over may clear its set-id bits, which
    // the mode then puts back. Only the superuser may give the file to
    // another user; the group alone is the next best an ordinary user has.
    if (::chown(to.constData(), old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] const int groupOnly = ::chown(to.constData(), uid_t(-1), old.st_gid);
    }
    if (::chmod(to.constData(), old.st_mode & 07777) != 0) {
        const int error = errno;
        throw DatabaseError(DatabaseError::FileError, QStringLiteral("Could not give '%1' the permissions of "
                                                                     "'%2': %3")
                                                          .arg(replacement, original, systemMessage(error)));
    }
}

} // namespace

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(fsPath(a), fsPath(b), error);
    return !error && same;
}

QString realFile(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

void replaceFile(const QString &from, const QString &to)
{
    keepOwnerAndMode(from, to);
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    if (error)
        throw DatabaseError(
            DatabaseError::FileError,
            QStringLiteral("Could not replace '%1' by '%2': %3").arg(to, from, systemMessage(error.value())));
}

QString writeRefusal(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Judged for the effective user, as the open that writes the file would be.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0 || errno == ENOENT)
        return {};
    return systemMessage(errno);
}

void requireWritable(const QString &path)
{
    const QString refusal = writeRefusal(path);
    if (!refusal.isEmpty())
        throw DatabaseError(DatabaseError::ReadOnly,
                            QStringLiteral("'%1' cannot be written by this user (%2); it was left as it is.")
                                .arg(path, refusal));
}

QString siblingPath(const QString &path, const QString &ending)
{
    const QFileInfo info(path);
    QString sibling = info.suffix().isEmpty() ? path + u'.' + ending
                                              : info.path() + u'/' + info.completeBaseName() + u'.' + ending;
    // Compared ignoring case as well, since the file may live on a file system
    // that ignores it and not exist yet for sameFile to see.
    if (QFileInfo(sibling).absoluteFilePath().compare(info.absoluteFilePath(), Qt::CaseInsensitive) == 0 ||
        sameFile(sibling, path))
        sibling = path + u'.' + ending;
    return sibling;
}

} // namespace vesk::DatabaseFiles
