#include "DatabaseFiles.h"

#include "DatabaseError.h"

#include <QFile>
#include <QFileInfo>

#include <system_error>

namespace vesk::DatabaseFiles {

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
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    if (error)
        throw DatabaseError(DatabaseError::FileError,
                            QStringLiteral("Could not replace '%1' by '%2': %3")
                                .arg(to, from, QString::fromLocal8Bit(error.message().c_str())));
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
