#include "ReportFields.h"

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/ResultColumns.h"
#include "Orvel/testprogram/data/SummaryColumns.h"

namespace vesk {

const QStringList &ReportFields::summaryColumns() { return SummaryColumns::names(); }

const QStringList &ReportFields::resultColumns()
{
    // What a run writes, but for the line's kind: the results list's own mark.
    static const QStringList columns = [] {
        QStringList written = ResultColumns::written();
        written.removeOne(ResultColumns::name(ResultColumns::TitleType));
        return written;
    }();
    return columns;
}

std::optional<ReportFields::Field> ReportFields::find(Table table, const QString &column)
{
    const QStringList &columns = table == Table::Summary ? summaryColumns() : resultColumns();
    for (const QString &known : columns) {
        if (known.compare(column, Qt::CaseInsensitive) == 0)
            return Field{table, known};
    }
    return std::nullopt;
}

std::optional<ReportFields::Field> ReportFields::find(const QString &table, const QString &column)
{
    if (table.compare(QLatin1String("Summary"), Qt::CaseInsensitive) == 0)
        return find(Table::Summary, column);
    if (table.compare(QLatin1String("TestResults"), Qt::CaseInsensitive) == 0)
        return find(Table::TestResults, column);
    return std::nullopt;
}

QString ReportFields::sql(const Field &field)
{
    return (field.table == Table::Summary ? QStringLiteral("s.") : QStringLiteral("r.")) +
           Database::quoteIdentifier(field.column);
}

namespace {

struct ColumnKind {
    QLatin1String column;
    ReportFields::ValueKind kind;
    bool storedAsText;
};

// Every column whose values are not free text; the rest are.
const ColumnKind *kindOf(const ReportFields::Field &field)
{
    using Kind = ReportFields::ValueKind;
    static const ColumnKind kinds[] = {
        {QLatin1String("RunID"), Kind::Number, false},     {QLatin1String("TotalPass"), Kind::Number, false},
        {QLatin1String("TotalFail"), Kind::Number, false}, {QLatin1String("Measured"), Kind::Number, true},
        {QLatin1String("LowerLimit"), Kind::Number, true}, {QLatin1String("UpperLimit"), Kind::Number, true},
        {QLatin1String("Date"), Kind::Date, false},        {QLatin1String("TestTime"), Kind::Time, false},
        {QLatin1String("PhoneNumber"), Kind::Code, true},  {QLatin1String("AltPhoneNum"), Kind::Code, true},
        {QLatin1String("PhoneSN"), Kind::Code, true},      {QLatin1String("TSSN"), Kind::Code, true},
        {QLatin1String("TSFW"), Kind::Code, true},         {QLatin1String("Zip"), Kind::Code, true},
        {QLatin1String("Extension"), Kind::Code, true},    {QLatin1String("Pass"), Kind::Code, true},
        {QLatin1String("TestAborted"), Kind::Code, true}};
    for (const ColumnKind &kind : kinds) {
        if (field.column == kind.column)
            return &kind;
    }
    return nullptr;
}

} // namespace

bool ReportFields::isText(const Field &field)
{
    const ColumnKind *kind = kindOf(field);
    return !kind || kind->storedAsText;
}

ReportFields::ValueKind ReportFields::valueKind(const Field &field)
{
    const ColumnKind *kind = kindOf(field);
    return kind ? kind->kind : ValueKind::Text;
}

} // namespace vesk
