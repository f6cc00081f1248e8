#include "ReportFixtures.h"

#include "Orvel/testprogram/ui/reports/FormulaTranslator.h"
#include "Orvel/testprogram/ui/reports/ReportData.h"
#include "Orvel/testprogram/ui/reports/ReportFields.h"
#include "Orvel/testprogram/ui/reports/ReportLayout.h"

#include <QTest>

using namespace vesk;
using namespace vesk::test;

class tst_ReportFields : public QObject {
    Q_OBJECT

private slots:
    // What a column's kind does to a search: names and codes are compared
    // as text, whatever their case, also with one another; run numbers and
    // counts as numbers, so 9 comes before 10; dates as dates. (How each
    // kind is printed and written to a spreadsheet is checked on the page
    // and in the workbook by tst_ReportEngine.)
    void searchComparesByKind_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QList<qint64>>("runs");
        QTest::newRow("names as text") << "{Summary.FirstName} = {Summary.LastName}" << QList<qint64>{3};
        QTest::newRow("codes as text") << "{Summary.PhoneSN} = {Summary.TSSN}" << QList<qint64>{2};
        QTest::newRow("count as number") << "{Summary.TotalPass} > 9" << QList<qint64>{3};
        QTest::newRow("run number as number") << "{Summary.RunID} < 10" << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("result's run number as number")
            << "{TestResults.RunID} < 10" << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("date as date") << "{Summary.Date} > Date(2026,12,5)" << QList<qint64>{1, 4};
    }
    void searchComparesByKind()
    {
        QFETCH(QString, formula);
        QFETCH(QList<qint64>, runs);
        ReportStation station;
        // Run 3: first name Dov, last name DOV, passed 10; run 2: its
        // serial number in small letters as the test set's.
        station.db.execute(
            QStringLiteral("UPDATE Summary SET TotalPass = 10, LastName = 'DOV' WHERE RunID = 3"));
        station.db.execute(QStringLiteral("UPDATE Summary SET TSSN = '987abc123 hex' WHERE RunID = 2"));
        const FormulaTranslator::Condition condition =
            FormulaTranslator::translate(formula, FormulaTranslator::Scope::Summary, QDate(2026, 12, 12));
        QCOMPARE(condition.error, QString());
        const ReportData found = ReportData::select(
            station.db, ReportLayout::load(station.dir.filePath(QStringLiteral("summary.json"))), condition);
        QCOMPARE(found.runIds, runs);
    }

    // A search compares as text exactly the columns the results file stores
    // as text: every column of both tables, as the station's file declares it.
    void searchTextIsWhatTheFileStoresAsText_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("storedAsText");
        ReportStation station;
        const QList<std::pair<ReportFields::Table, QString>> tables{
            {ReportFields::Table::Summary, QStringLiteral("Summary")},
            {ReportFields::Table::TestResults, QStringLiteral("TestResults")}};
        for (const auto &[table, name] : tables) {
            const Database::Rows columns =
                station.db.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {name});
            QVERIFY(!columns.isEmpty());
            for (const QVariantList &column : columns.rows) {
                const QString declared = column.at(1).toString();
                QTest::addRow("%s.%s %s", qPrintable(name), qPrintable(column.at(0).toString()),
                              qPrintable(declared))
                    << int(table) << column.at(0).toString()
                    << declared.startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive);
            }
        }
    }
    void searchTextIsWhatTheFileStoresAsText()
    {
        QFETCH(int, table);
        QFETCH(QString, column);
        QFETCH(bool, storedAsText);
        QCOMPARE(ReportFields::isText({ReportFields::Table(table), column}), storedAsText);
    }
};

QTEST_MAIN(tst_ReportFields)
#include "tst_ReportFields.moc"
