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

using Kind = ReportFields::ValueKind;

// Every column is named, so that a column added to the table needs a kind.
Kind summaryKind(SummaryColumns::Column column)
{
    switch (column) {
    case SummaryColumns::RunID:
    case SummaryColumns::TotalPass:
    case SummaryColumns::TotalFail: return Kind::Number;
    case SummaryColumns::Date: return Kind::Date;
    case SummaryColumns::TestTime: return Kind::Time;
    case SummaryColumns::PhoneNumber:
    case SummaryColumns::AltPhoneNum:
    case SummaryColumns::PhoneSN:
    case SummaryColumns::TSSN:
    case SummaryColumns::TSFW:
    case SummaryColumns::Zip:
    case SummaryColumns::Extension:
    case SummaryColumns::TestAborted: return Kind::Code;
    case SummaryColumns::PhoneType:
    case SummaryColumns::FirstName:
    case SummaryColumns::LastName:
    case SummaryColumns::Address1:
    case SummaryColumns::Address2:
    case SummaryColumns::City:
    case SummaryColumns::State:
    case SummaryColumns::PhoneModel:
    case SummaryColumns::Comments:
    case SummaryColumns::StoreID:
    case SummaryColumns::OperatorName:
    case SummaryColumns::TestPlan:
    case SummaryColumns::TSModel:
    case SummaryColumns::Count: break;
    }
    return Kind::Text;
}

// A result line's run number, key and kind of line are numbers; its measured
// value and limits are numbers written as text, with their unit; its pass
// word is a code; its title is free text. Every column is named, as above.
Kind resultKind(ResultColumns::Column column)
{
    switch (column) {
    case ResultColumns::ID:
    case ResultColumns::RunID:
    case ResultColumns::Measured:
    case ResultColumns::LowerLimit:
    case ResultColumns::UpperLimit:
    case ResultColumns::TitleType: return Kind::Number;
    case ResultColumns::Pass: return Kind::Code;
    case ResultColumns::Title:
    case ResultColumns::Count: break;
    }
    return Kind::Text;
}

// A result line's key, run number and kind of line are stored as whole
// numbers; the rest as text, the measured value and limits among them
// (numbers written with their unit). Every column is named, as above.
bool resultIsText(ResultColumns::Column column)
{
    switch (column) {
    case ResultColumns::ID:
    case ResultColumns::RunID:
    case ResultColumns::TitleType: return false;
    case ResultColumns::Title:
    case ResultColumns::Measured:
    case ResultColumns::LowerLimit:
    case ResultColumns::UpperLimit:
    case ResultColumns::Pass:
    case ResultColumns::Count: break;
    }
    return true;
}

} // namespace

bool ReportFields::isText(const Field &field)
{
    if (field.table == Table::TestResults) {
        const std::optional<ResultColumns::Column> column = ResultColumns::column(field.column);
        return !column || resultIsText(*column);
    }
    const ValueKind kind = valueKind(field);
    return kind == ValueKind::Text || kind == ValueKind::Code;
}

bool ReportFields::isMaskedPhone(const Field &field)
{
    return field.table == Table::Summary &&
           (field.column == SummaryColumns::name(SummaryColumns::PhoneNumber) ||
            field.column == SummaryColumns::name(SummaryColumns::AltPhoneNum));
}

ReportFields::ValueKind ReportFields::valueKind(const Field &field)
{
    if (field.table == Table::TestResults) {
        const std::optional<ResultColumns::Column> column = ResultColumns::column(field.column);
        return column ? resultKind(*column) : ValueKind::Text;
    }
    const std::optional<SummaryColumns::Column> column = SummaryColumns::column(field.column);
    return column ? summaryKind(*column) : ValueKind::Text;
}

} // namespace vesk
