#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vesk {

// The columns of the results file's Summary table, one row per stored run, in
// the table's order. The save writes them, the start-up check asks for them,
// the Run tab's fields take their widths and the reports and searches name
// them: all of them by this one list (the station's schema script is held to
// it by a test).
class SummaryColumns {
public:
    enum Column {
        RunID,
        PhoneType,
        FirstName,
        LastName,
        Address1,
        Address2,
        City,
        State,
        Zip,
        PhoneSN,
        PhoneNumber,
        AltPhoneNum,
        PhoneModel,
        Extension,
        Comments,
        StoreID,
        OperatorName,
        Date,
        TestTime,
        TestPlan,
        TotalPass,
        TotalFail,
        TSModel,
        TSFW,
        TSSN,
        TestAborted,
        Count
    };

    // The column's name as the table spells it.
    static QString name(Column column);
    // Every column's name, in the table's order.
    static const QStringList &names();
    // The column a name spells exactly; none for a name not in the table.
    static std::optional<Column> column(const QString &name);

    // The Run tab's customer fields (1 to 10, as RunResultsSource numbers
    // them) and the column each is stored in; none outside that range.
    static constexpr int CustomerFieldCount = 10;
    static std::optional<Column> customerField(int index);
};

} // namespace vesk
