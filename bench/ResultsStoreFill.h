#pragma once

#include "Orvel/testprogram/data/ColumnLimits.h"
#include "Orvel/testprogram/data/Database.h"

#include <QFile>
#include <QString>

namespace vesk::bench {

// Makes `path` a results store as a station keeps it (schema, column limits,
// identity and configuration rows) holding `runs` runs of `linesPerRun` lines
// each. Half the runs are Dovy's and their pass counts spread over 0..299, so
// a report's selection takes a real share of them. Needs VESK_STATION_DIR.
inline void makeResultsStore(const QString &path, qint64 runs, qint64 linesPerRun, qint32 maxRecords = 5000)
{
    QFile schemaFile(QStringLiteral(VESK_STATION_DIR "/schema/results.sql"));
    if (!schemaFile.open(QIODevice::ReadOnly))
        qFatal("missing station schema");
    Database::createFile(path);
    Database db;
    db.open(path);
    db.executeScript(QString::fromUtf8(schemaFile.readAll()));
    ColumnLimits::enforceOnEveryTable(db);
    Database::Transaction fill(db);
    db.execute(QStringLiteral("INSERT INTO DatabaseID VALUES ('TEST RESULTS', '1.00.0002')"));
    db.execute(QStringLiteral("INSERT INTO Configuration VALUES (?, 1, ?)"), {runs, maxRecords});
    db.execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO Summary (RunID, PhoneType, FirstName, LastName, PhoneSN, PhoneNumber, Date, "
            "TestTime, TestPlan, TotalPass, TotalFail, TSModel, TestAborted) "
            "SELECT i, 'CDMA', CASE i % 2 WHEN 0 THEN 'Dovy' ELSE 'Kyvo' END, 'Perkwin', '8F3A21C0 HEX', "
            "'(555) 123-4567', '2026-03-14', '09:26:53', 'Quick Check', i % 300, 0, 'ZR7361C', 'No' "
            "FROM n"),
        {runs});
    db.execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO TestResults (RunID, Title, Measured, LowerLimit, UpperLimit, Pass, "
                       "TitleType) SELECT i / ? + 1, 'Step ' || (i % ?) || ' Transmitter Power', ' 12.5', "
                       "' 10', ' 15', 'Pass', 5 FROM n"),
        {runs * linesPerRun - 1, linesPerRun, linesPerRun});
    fill.commit();
    db.close();
}

} // namespace vesk::bench
