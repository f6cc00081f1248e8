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
    // Whether the column holds a masked phone number, which a report shows
    // blank while it holds the mask's empty text (nothing was typed).
    static bool isMaskedPhone(const Field &field);

    // What a column's values are: run numbers, counts, measured values and
    // limits are numbers (the last three are stored as text and are numbers
    // where they read as one), the test date a date, the test time a time of
    // day; phone numbers, serial numbers, the firmware version, the zip code,
    // the extension, a result's pass word and the aborted flag are codes, text
    // to a spreadsheet and a search but one value that is never broken; the
    // rest is free text (names, plan, store, test titles).
    enum class ValueKind { Text, Number, Date, Time, Code };
    static ValueKind valueKind(const Field &field);
    // Whether a page may wrap a column's values between their words: only free
    // text; every other value stays whole on one line.
    static bool wraps(ValueKind kind) { return kind == ValueKind::Text; }
};

} // namespace vesk
