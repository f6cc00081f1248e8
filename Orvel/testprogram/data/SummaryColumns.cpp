#include "SummaryColumns.h"

#include <array>

namespace vesk {

namespace {

constexpr std::array<const char *, SummaryColumns::Count> Names = {
    "RunID",     "PhoneType", "FirstName",    "LastName",    "Address1",    "Address2",   "City",
    "State",     "Zip",       "PhoneSN",      "PhoneNumber", "AltPhoneNum", "PhoneModel", "Extension",
    "Comments",  "StoreID",   "OperatorName", "Date",        "TestTime",    "TestPlan",   "TotalPass",
    "TotalFail", "TSModel",   "TSFW",         "TSSN",        "TestAborted"};

constexpr std::array<SummaryColumns::Column, SummaryColumns::CustomerFieldCount> CustomerFields = {
    SummaryColumns::FirstName,   SummaryColumns::LastName, SummaryColumns::Address1,
    SummaryColumns::Address2,    SummaryColumns::City,     SummaryColumns::Zip,
    SummaryColumns::Extension,   SummaryColumns::Comments, SummaryColumns::StoreID,
    SummaryColumns::OperatorName};

} // namespace

QString SummaryColumns::name(Column column) { return QLatin1String(Names.at(column)); }

const QStringList &SummaryColumns::names()
{
    static const QStringList all = [] {
        QStringList list;
        for (const char *name : Names)
            list << QLatin1String(name);
        return list;
    }();
    return all;
}

std::optional<SummaryColumns::Column> SummaryColumns::column(const QString &name)
{
    const qsizetype index = names().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return Column(index);
}

std::optional<SummaryColumns::Column> SummaryColumns::customerField(int index)
{
    if (index < 1 || index > CustomerFieldCount)
        return std::nullopt;
    return CustomerFields.at(index - 1);
}

} // namespace vesk
