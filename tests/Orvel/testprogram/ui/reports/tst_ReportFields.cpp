#include "Orvel/testprogram/ui/reports/ReportFields.h"

#include <QTest>

using namespace vesk;

class tst_ReportFields : public QObject {
    Q_OBJECT

private slots:
    // Every column of both tables: whether a search compares it as text, and
    // what its values are to a spreadsheet and a printed page.
    void everyColumnHasItsKind_data()
    {
        using Kind = ReportFields::ValueKind;
        QTest::addColumn<ReportFields::Table>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("text");
        QTest::addColumn<Kind>("kind");
        const QHash<QString, std::pair<bool, Kind>> notPlainText = {
            {"RunID", {false, Kind::Number}},     {"TotalPass", {false, Kind::Number}},
            {"TotalFail", {false, Kind::Number}}, {"Measured", {true, Kind::Number}},
            {"LowerLimit", {true, Kind::Number}}, {"UpperLimit", {true, Kind::Number}},
            {"Date", {false, Kind::Date}},        {"TestTime", {false, Kind::Time}},
            {"PhoneNumber", {true, Kind::Code}},  {"AltPhoneNum", {true, Kind::Code}},
            {"PhoneSN", {true, Kind::Code}},      {"TSSN", {true, Kind::Code}},
            {"TSFW", {true, Kind::Code}},         {"Zip", {true, Kind::Code}},
            {"Extension", {true, Kind::Code}},    {"Pass", {true, Kind::Code}},
            {"TestAborted", {true, Kind::Code}}};
        for (const auto table : {ReportFields::Table::Summary, ReportFields::Table::TestResults}) {
            const QStringList &columns = table == ReportFields::Table::Summary
                                             ? ReportFields::summaryColumns()
                                             : ReportFields::resultColumns();
            for (const QString &column : columns) {
                const auto [text, kind] = notPlainText.value(column, {true, Kind::Text});
                QTest::addRow("%s.%s", table == ReportFields::Table::Summary ? "Summary" : "TestResults",
                              qPrintable(column))
                    << table << column << text << kind;
            }
        }
    }
    void everyColumnHasItsKind()
    {
        QFETCH(ReportFields::Table, table);
        QFETCH(QString, column);
        QFETCH(bool, text);
        QFETCH(ReportFields::ValueKind, kind);
        const ReportFields::Field field{table, column};
        QCOMPARE(ReportFields::isText(field), text);
        QCOMPARE(ReportFields::valueKind(field), kind);
    }
};

QTEST_GUILESS_MAIN(tst_ReportFields)
#include "tst_ReportFields.moc"
