#pragma once

#include "CatalogueText.h"
#include "ResultColumns.h"
#include "SummaryColumns.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vesk {

class Database;
class Dialogs;
class Lexdeck;
struct DefPublics;
class RunResultsSource;

// The results database: each finished run becomes one Summary row and one
// TestResults row per line of its results list, numbered on from
// Configuration.LastRecord and kept to Configuration.MaxRecords runs.
class ResultsStore {
public:
    // The size limit's allowed settings, as the Configuration tab checks them.
    static constexpr qint32 MaxRecordsLimit = 2140000000;

    ResultsStore(DefPublics &publics, const Lexdeck &catalogue, Dialogs &dialogs);

    // The store's one Configuration row. An empty table, a Null or a number
    // beyond 32 bits is an error: numbering on from it would go wrong.
    struct Configuration {
        qint64 rowid = 0;
        qint32 lastRecord = 0;
        qint32 firstRecord = 0;
        qint32 maxRecords = 0;
    };
    static Configuration ReadConfiguration(Database &db);

    // Stores the run that has just ended. The configuration row, the summary
    // row, every result row and the pruning of old runs are one transaction:
    // any failure stores nothing, leaves LastRecord as it was and reaches the
    // caller as an exception. The file is compacted after a prune. A result
    // line's texts and the test set's model, serial and firmware are cut to
    // the widths their columns declare.
    void SaveRunResults(const RunResultsSource &run);
    void SaveRunResults(const RunResultsSource &run, const QDateTime &now);

    // Whether the save stores Null for this column when the run's field is
    // empty (the customer's fields, the state and the phone model of a run,
    // the texts of a result line), rather than what the field holds.
    static bool storesNullWhenEmpty(SummaryColumns::Column column);
    static bool storesNullWhenEmpty(ResultColumns::Column column);

    // Why a run cannot be saved in the results file open in `db` (writable,
    // and as the program's upgrade leaves it): empty when it can. The file is
    // asked itself, in a transaction that is always rolled back: the widest
    // run the station can make (every field at the most the station stores
    // in it) and the sparest (every field a run may leave empty left empty)
    // are each saved without pruning, as the save writes them, and undone;
    // each is read back and compared field by field, and every row of the
    // runs' tables that the engine changed meanwhile must be the run's own.
    // The reason is the engine's own where it refused a run.
    static QString whyARunCannotBeSaved(Database &db, const CatalogueText &catalogue);

    // The most characters each customer field (1 to 10) and the customer's
    // state or province are stored with: the width their Summary column
    // declares, which the file enforces (the column's name in any case); none
    // for a column without one. The Run tab's fields take no more, so a
    // finished run is never refused for a text the operator typed.
    struct CustomerWidths {
        QList<std::optional<int>> fields;
        std::optional<int> state;
    };
    static CustomerWidths customerWidths(Database &db);
    // The most characters a result line's title and measured value are
    // stored with, as above; a form whose typed text becomes a line takes no
    // more, so that what the results list shows is what is stored.
    struct LineWidths {
        std::optional<int> title;
        std::optional<int> measured;
    };
    static LineWidths lineWidths(Database &db);

    // MaxRecords as the Configuration tab's box shows it (" 1000").
    QString LoadMaxRecords();
    // Stores the number the text begins with; refuses (AppError) a limit
    // outside 1 to 2140000000, which never reaches the Configuration row.
    void SaveMaxRecords(const QString &text);
    // The box's focus loss: checks the text against "1 to 2140000000" with
    // the message shown, stores the value (or the nearest allowed one) and
    // returns the text the box must show instead when it was refused.
    std::optional<QString> ConfSaveMaxLostFocus(const QString &text);

private:
    DefPublics &m_publics;
    const Lexdeck &m_catalogue;
    Dialogs &m_dialogs;
};

} // namespace vesk
