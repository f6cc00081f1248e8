#pragma once

#include "TestFixtures.h"

#include "Orvel/testprogram/data/RunResultsSource.h"

#include <QList>
#include <QString>
#include <QTest>

namespace vesk::test {

// A results store as the station ships it, with the numbering given.
inline QString makeResultsFile(const QString &path, qint32 lastRecord = 0, qint32 firstRecord = 1,
                               qint32 maxRecords = 1000)
{
    makeStationFile(path, QStringLiteral("results"), QStringLiteral("TEST RESULTS"));
    Database db;
    db.open(path);
    db.execute(QStringLiteral("DELETE FROM Configuration"));
    db.execute(
        QStringLiteral("INSERT INTO Configuration (LastRecord, FirstRecord, MaxRecords) VALUES (?, ?, ?)"),
        {lastRecord, firstRecord, maxRecords});
    return path;
}

// Every table's rows in stored order, as text: two files with the same dump
// hold the same data whatever their header counters say.
inline QString dumpDatabase(const QString &path)
{
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    QString dump;
    for (const QString &table : db.tableNames()) {
        dump += QStringLiteral("== %1\n").arg(table);
        for (const QString &line : rowTexts(
                 db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::quoteIdentifier(table)),
                 QStringLiteral("<null>")))
            dump += line + u'\n';
    }
    return dump;
}

// A finished run as the run layer and the Run tab would describe it.
class FakeRun : public RunResultsSource {
public:
    QString technology = QStringLiteral("CDMA");
    QString customer[11];
    QString state;
    QString phone = QStringLiteral("(555) 123-4567");
    QString altPhone = QStringLiteral("(___) ___-____");
    bool hideMeasured = false;
    bool hideLimits = false;
    QString esn = QStringLiteral("8F3A21C0            "); // 20 characters, padded
    qint32 passes = 0;
    qint32 failures = 0;
    QString tsModel = QStringLiteral("ZR7361C");
    QString tsFirmware = QStringLiteral("A.01.02");
    QString tsSerial = QStringLiteral("US1234");
    bool byError = false;
    QList<ResultLine> lines;

    QString phoneType() const override { return technology; }
    QString customerInfo(int index) const override { return customer[index]; }
    QString customerState() const override { return state; }
    QString phoneNumber() const override { return phone; }
    QString altPhoneNumber() const override { return altPhone; }
    bool doNotShowMeasuredValue() const override { return hideMeasured; }
    bool doNotShowLimits() const override { return hideLimits; }
    QString phoneESN() const override { return esn; }
    qint32 passCount() const override { return passes; }
    qint32 failCount() const override { return failures; }
    QString testSetModel() const override { return tsModel; }
    QString testSetFirmware() const override { return tsFirmware; }
    QString testSetSerial() const override { return tsSerial; }
    bool terminatedByError() const override { return byError; }
    int resultLineCount() const override { return int(lines.size()); }
    ResultLine resultLine(int index) const override { return lines.at(index); }

    // A run of n lines: a header, then result lines, every tenth one failing.
    static FakeRun withLines(int n)
    {
        FakeRun run;
        for (int i = 0; i < n; ++i) {
            if (i == 0) {
                run.lines << ResultLine{QStringLiteral("#Analog Transmitter"), {}, {}, {}, {}, 0};
                continue;
            }
            const bool fail = i % 10 == 0;
            run.lines << ResultLine{QStringLiteral("Step %1 RF Power").arg(i),
                                    QStringLiteral(" %1.5").arg(i),
                                    QStringLiteral(" 0"),
                                    QStringLiteral(" 1000"),
                                    fail ? QStringLiteral("FAIL") : QStringLiteral("Pass"),
                                    fail ? 6 : 5};
            (fail ? run.failures : run.passes) += 1;
        }
        return run;
    }
};

// Failure codes at and beyond what a result line of the station's results
// file keeps: 40 characters of its title (the description) and 15 of its
// measured value (the code). Columns description, code and kept (whether a
// line keeps the code whole).
inline void addFailureCodesAroundTheLinesRoom()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("kept");

    const QString digits20 = QStringLiteral("98765432109876543210");
    QTest::newRow("40 and 15") << QString(40, u'd') << digits20.left(15) << true;
    QTest::newRow("41 characters") << QString(41, u'd') << QStringLiteral("101") << false;
    QTest::newRow("50 characters") << QString(50, u'd') << QStringLiteral("101") << false;
    QTest::newRow("16 digits") << QStringLiteral("No Power") << digits20.left(16) << false;
    QTest::newRow("20 digits") << QStringLiteral("No Power") << digits20 << false;
}

} // namespace vesk::test
