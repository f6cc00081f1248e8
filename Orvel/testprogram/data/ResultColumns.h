#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vesk {

// The columns of the results file's TestResults table, one row per line of a
// stored run's results list, in the table's order. The save writes them, the
// start-up check asks for them and the reports name them: all of them by this
// one list, as SummaryColumns is for the Summary table.
class ResultColumns {
public:
    enum Column {
        // The line's key, numbered by the engine; the upgrade of an older file adds it.
        ID,
        RunID,
        Title,
        Measured,
        LowerLimit,
        UpperLimit,
        Pass,
        // The kind of line, by the results list's small-icon number.
        TitleType,
        Count
    };

    // The column's name as the table spells it.
    static QString name(Column column);
    // The columns a run writes (every column but the key), in the table's order.
    static const QStringList &written();
    // The column a name spells exactly; none for a name not in the table.
    static std::optional<Column> column(const QString &name);
};

} // namespace vesk
