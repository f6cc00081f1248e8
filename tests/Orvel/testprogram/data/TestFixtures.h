#pragma once

#include "Orvel/testprogram/data/ColumnLimits.h"
#include "Orvel/testprogram/data/Database.h"

#include "tests/common/CatalogueText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace vesk::test {

// A database file made from a script, closed again when made.
inline QString makeDatabase(const QString &path, const QString &script)
{
    Database::createFile(path);
    Database db;
    db.open(path);
    db.executeScript(script);
    db.close();
    return path;
}

// A schema script of the station, as the build uses it.
inline QString stationSchema(const QString &name)
{
    QFile file(QStringLiteral(VESK_STATION_DIR "/schema/") + name + QStringLiteral(".sql"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing station schema %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// A database file of one of the station's kinds with its identity row.
inline QString makeStationFile(const QString &path, const QString &schema, const QString &dbName,
                               const QString &version = QStringLiteral("1.00.0002"))
{
    makeDatabase(path, stationSchema(schema));
    Database db;
    db.open(path);
    ColumnLimits::enforceOnEveryTable(db);
    db.execute(QStringLiteral("INSERT INTO DatabaseID (DBName, DBVersion) VALUES (?, ?)"), {dbName, version});
    return path;
}

// The file a name leads to as its disk knows it (not following a link): two
// names of one file give the same; no file gives an empty text.
inline QString inodeOf(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return QStringLiteral("%1:%2").arg(status.st_dev).arg(status.st_ino);
}

inline QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Each row a query returns as one line of text, its fields joined by
// `separator` and a Null written as `null`, so a comparison shows the rows.
inline QStringList rowTexts(Database &db, const QString &sql, const QString &null = QStringLiteral("Null"),
                            QChar separator = u'|')
{
    QStringList lines;
    for (const QVariantList &row : db.query(sql).rows) {
        QStringList fields;
        for (const QVariant &value : row)
            fields << (value.isNull() ? null : value.toString());
        lines << fields.join(separator);
    }
    return lines;
}

} // namespace vesk::test
