#include "DatabaseFiles.h"

#include "DatabaseError.h"

#include "common/FileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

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

// Gives a file the owner and group of `model` and its permission bits within
// `bits`, through `changeOwner` and `changeMode` (by name or by handle); 0 or
// the error number of a failed change of mode. The owner first: handing a
// file over may clear its set-id bits, which the mode then puts back. Only
// the superuser may give the file to another user; the group alone is the
// next best an ordinary user has.
template <typename ChangeOwner, typename ChangeMode>
int takeOwnerAndMode(const struct stat &model, mode_t bits, ChangeOwner changeOwner, ChangeMode changeMode)
{
    if (changeOwner(model.st_uid, model.st_gid) != 0) {
        [[maybe_unused]] const int groupOnly = changeOwner(uid_t(-1), model.st_gid);
    }
    return changeMode(model.st_mode & bits) == 0 ? 0 : errno;
}

void keepOwnerAndMode(const QString &replacement, const QString &original)
{
    const QByteArray from = QFile::encodeName(original);
    const QByteArray to = QFile::encodeName(replacement);
    struct stat old {};
    if (::stat(from.constData(), &old) != 0)
        return; // nothing to keep: the original is gone
    const int error = takeOwnerAndMode(
        old, 07777, [&](uid_t user, gid_t group) { return ::chown(to.constData(), user, group); },
        [&](mode_t mode) { return ::chmod(to.constData(), mode); });
    if (error != 0)
        throw DatabaseError(DatabaseError::FileError, QStringLiteral("Could not give '%1' the permissions of "
                                                                     "'%2': %3")
                                                          .arg(replacement, original, systemMessage(error)));
}

// createLike, handing back the open file (write only) for the copy to fill.
int createOpenLike(const QString &path, const QString &model)
{
    struct stat like {};
    if (::stat(QFile::encodeName(model).constData(), &like) != 0) {
        like.st_uid = ::geteuid();
        like.st_gid = ::getegid();
        like.st_mode = 0600;
    }
    // Made with the model's permissions from the start (the process's mask
    // can only take some away), then given exactly those before a byte is
    // written. The set-id bits wait for the rename that puts it in place.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, like.st_mode & 0777);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        error = takeOwnerAndMode(
            like, 0777, [fd](uid_t user, gid_t group) { return ::fchown(fd, user, group); },
            [fd](mode_t mode) { return ::fchmod(fd, mode); });
        if (error != 0) {
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
        }
    }
    if (error != 0)
        throw DatabaseError(DatabaseError::FileError,
                            QStringLiteral("Could not create '%1': %2").arg(path, systemMessage(error)));
    return fd;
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

std::array<QString, 2> siblingNames(const QString &path, const QString &ending)
{
    const QFileInfo info(path);
    const QString added = path + u'.' + ending;
    return {info.suffix().isEmpty() ? added : info.path() + u'/' + info.completeBaseName() + u'.' + ending,
            added};
}

QString siblingPath(const QString &path, const QString &ending)
{
    const auto [replaced, added] = siblingNames(path, ending);
    // Compared ignoring case as well, since the file may live on a file system
    // that ignores it and not exist yet for sameFile to see.
    if (QFileInfo(replaced).absoluteFilePath().compare(QFileInfo(path).absoluteFilePath(),
                                                       Qt::CaseInsensitive) == 0 ||
        sameFile(replaced, path))
        return added;
    return replaced;
}

bool isSecondName(const QString &name, const QString &file)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(name).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           sameFile(name, file);
}

void removePlainFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode))
        ::unlink(name.constData());
}

void createLike(const QString &path, const QString &model) { ::close(createOpenLike(path, model)); }

void copyInto(const QString &source, const QString &target, const QString &model, Sync sync)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw DatabaseError(
            DatabaseError::FileError,
            QStringLiteral("Could not copy '%1' to '%2': %3").arg(source, target, in.errorString()));
    QFile out;
    const int fd = createOpenLike(target, model);
    QString problem;
    if (!out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        problem = out.errorString();
    }
    QByteArray block(1 << 20, Qt::Uninitialized);
    while (problem.isEmpty()) {
        const qint64 read = in.read(block.data(), block.size());
        if (read < 0)
            problem = in.errorString();
        if (read <= 0)
            break;
        problem = writeAllBytes(out, QByteArrayView(block.constData(), read));
    }
    // On the disk before anything relies on it; some file systems tell of a
    // full disk only here.
    if (problem.isEmpty() && sync == Sync::ToDisk && ::fdatasync(fd) != 0)
        problem = systemMessage(errno);
    out.close();
    if (!problem.isEmpty()) {
        QFile::remove(target);
        throw DatabaseError(DatabaseError::FileError,
                            QStringLiteral("Could not copy '%1' to '%2': %3").arg(source, target, problem));
    }
}

QString partPath(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' +
           QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
}

bool isPartName(const QString &name, const QString &targetName)
{
    // The uuid as QUuid::createUuid() makes it: random (version 4) and of the
    // standard variant, written as 32 lower-case hex digits. The pattern is
    // made once and asked only of a name of the right shape around it: every
    // start looks at every name in the station's results folder.
    static const QRegularExpression uuid(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}")));
    constexpr qsizetype UuidLength = 32;
    const QString before = u'.' + targetName + u'.';
    const QLatin1String after(".part");
    if (targetName.isEmpty() || name.size() != before.size() + UuidLength + after.size() ||
        !name.startsWith(before) || !name.endsWith(after))
        return false;
    return uuid.match(QStringView(name).sliced(before.size(), UuidLength)).hasMatch();
}

QString sideFile(const QString &path, QStringView ending)
{
    QString side = realFile(path);
    side += ending;
    return side;
}

void removeLeftoverParts(const QString &target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // A copy the engine had open may have its side files beside it.
    const auto copyOf = [&info](const QString &name) {
        for (const EngineSideFile &side : EngineSideFiles) {
            if (name.endsWith(side.ending))
                return isPartName(name.chopped(side.ending.size()), info.fileName());
        }
        return isPartName(name, info.fileName());
    };
    for (const QString &name : names) {
        // A plain file, as the copy makes it; never what a link leads to.
        if (copyOf(name))
            removePlainFile(folder.filePath(name));
    }
}

} // namespace vesk::DatabaseFiles
