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
    // Whether the column holds text that a search compares as text (run
    // numbers, counts, dates and times are compared as they are).
    static bool isText(const Field &field);

    // What a column's values are when a spreadsheet gets them: run numbers,
    // counts, measured values and limits are numbers (the last three are
    // stored as text and are numbers where they read as one), the test date
    // a date, the test time a time of day, and the rest text.
    enum class ValueKind { Text, Number, Date, Time };
    static ValueKind valueKind(const Field &field);
};

} // namespace vesk
