#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vesk {

// The columns a report or a selection formula may name. Every name that
// reaches SQL from a layout file or a typed formula is looked up here first,
// ignoring case, and comes back in its stored spelling.
class ReportFields {
public:
    enum class Table { Summary, TestResults };

    struct Field {
        Table table;
        QString column; // as the schema spells it
    };

    static const QStringList &summaryColumns();
    static const QStringList &resultColumns();

    // "Summary"/"TestResults" and a column, in any case; nothing when unknown.
    static std::optional<Field> find(const QString &table, const QString &column);
    static std::optional<Field> find(Table table, const QString &column);

    // The column as SQL: the table's alias ("s" or "r") and the quoted name.
    static QString sql(const Field &field);
};

} // namespace vesk
