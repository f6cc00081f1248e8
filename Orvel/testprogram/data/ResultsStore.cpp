#include "ResultsStore.h"

#include "AllowedSettings.h"
#include "ColumnLimits.h"
#include "Database.h"
#include "DatabaseCompactor.h"
#include "DefPublics.h"
#include "NameRule.h"
#include "PhoneText.h"
#include "RunResultsSource.h"
#include "SummaryColumns.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "common/AppError.h"
#include "common/FixedText.h"
#include "common/NumberText.h"

#include <algorithm>
#include <array>
#include <limits>
#include <tuple>
#include <utility>

namespace vesk {

namespace {

constexpr int TextNo = 13142;
constexpr int TextYes = 13143;
constexpr qint32 OverflowError = 6;
constexpr qint32 InvalidUseOfNull = 94;
constexpr int NoIconTitleType = 999;
// The trial save's texts where a column sets no width: longer than any
// column of the station's own files.
constexpr int UnboundedTrialWidth = 255;

// A text that is stored only when the field it comes from is not empty.
QVariant unlessEmpty(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// A text that is always stored: an empty one as an empty text, never as Null.
QVariant always(const QString &text) { return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text); }

// A table's columns as the file declares them, read once: the width each
// declares (of()) and where each stands in the table's order (position()),
// each found by the column's name as NameRule compares names (in any case).
class DeclaredColumns {
public:
    DeclaredColumns(Database &db, const QString &table)
    {
        for (const Database::Column &column : db.columns(table)) {
            const QString key = NameRule::key(column.name);
            m_positions.insert(key, column.position);
            if (const std::optional<int> width = ColumnLimits::textWidth(column.type))
                m_widths.insert(key, *width);
        }
    }
    std::optional<int> of(const QString &column) const { return find(m_widths, column); }
    std::optional<int> of(SummaryColumns::Column column) const { return of(SummaryColumns::name(column)); }
    std::optional<int> of(ResultColumns::Column column) const { return of(ResultColumns::name(column)); }
    std::optional<int> position(const QString &column) const { return find(m_positions, column); }

private:
    static std::optional<int> find(const QHash<QString, int> &byKey, const QString &column)
    {
        const auto found = byKey.constFind(NameRule::key(column));
        return found == byKey.constEnd() ? std::nullopt : std::optional<int>(*found);
    }
    QHash<QString, int> m_widths;
    QHash<QString, int> m_positions;
};

// A text cut to what its column stores: at most `width` characters as the
// engine counts them (a character beyond the basic plane is one, and is never
// split), so that the file never refuses the row for it.
QString cutTo(const QString &text, std::optional<int> width)
{
    if (!width)
        return text;
    qsizetype end = 0;
    for (int characters = 0; end < text.size() && characters < *width; ++characters) {
        const bool pair =
            text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

qint32 whole(const QVariant &value, const char *field)
{
    if (value.isNull())
        throw AppError(
            InvalidUseOfNull,
            QStringLiteral("Invalid use of Null: Configuration.%1 is empty.").arg(QLatin1String(field)));
    bool ok = false;
    const qint64 v = value.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw AppError(OverflowError, QStringLiteral("Configuration.%1 does not hold a 32-bit whole number.")
                                          .arg(QLatin1String(field)));
    return qint32(v);
}

// The number of the run after the last one stored.
qint32 nextRunId(const ResultsStore::Configuration &config)
{
    if (config.lastRecord == std::numeric_limits<qint32>::max())
        throw AppError(OverflowError,
                       QStringLiteral("Overflow: no run number follows %1.").arg(config.lastRecord));
    return config.lastRecord + 1;
}

// What a stored run takes from beyond its RunResultsSource: the time it is
// stored, the plan and phone model of the run state, and the aborted flag's text.
struct RunStamp {
    QDateTime now;
    QString testPlan;
    QString phoneModel;
    QString aborted;
};

// The columns of the two tables a run is stored in, read once for a save.
struct StoreColumns {
    explicit StoreColumns(Database &db)
        : summary(db, QStringLiteral("Summary")), lines(db, QStringLiteral("TestResults"))
    {
    }
    DeclaredColumns summary;
    DeclaredColumns lines;
};

// A run's Summary row, in SummaryColumns' order.
QVariantList summaryRow(const DeclaredColumns &declared, qint32 runId, const RunResultsSource &run,
                        const RunStamp &stamp)
{
    QVariantList row(SummaryColumns::Count);
    const auto text = [&row](SummaryColumns::Column column, const QString &value) {
        row[column] = ResultsStore::storesNullWhenEmpty(column) ? unlessEmpty(value) : always(value);
    };
    row[SummaryColumns::RunID] = runId;
    text(SummaryColumns::PhoneType, run.phoneType());
    for (int index = 1; index <= SummaryColumns::CustomerFieldCount; ++index)
        text(*SummaryColumns::customerField(index), run.customerInfo(index));
    text(SummaryColumns::State, run.customerState());
    text(SummaryColumns::PhoneSN, FixedText(run.phoneESN(), DefPublics::PhoneEsnWidth));
    text(SummaryColumns::PhoneNumber, run.phoneNumber());
    text(SummaryColumns::AltPhoneNum, run.altPhoneNumber());
    text(SummaryColumns::PhoneModel, stamp.phoneModel.trimmed());
    text(SummaryColumns::Date, stamp.now.date().toString(Qt::ISODate));
    text(SummaryColumns::TestTime, stamp.now.time().toString(QStringLiteral("HH:mm:ss")));
    text(SummaryColumns::TestPlan, FixedText(stamp.testPlan, DefPublics::PlanNameWidth));
    row[SummaryColumns::TotalPass] = run.passCount();
    row[SummaryColumns::TotalFail] = run.failCount();
    // What the test set says about itself has no width of its own: it is
    // cut to its column, as a result line's texts are, never the reason a
    // run is lost.
    for (const auto &[column, value] : {std::pair{SummaryColumns::TSModel, run.testSetModel()},
                                        std::pair{SummaryColumns::TSFW, run.testSetFirmware()},
                                        std::pair{SummaryColumns::TSSN, run.testSetSerial()}})
        text(column, cutTo(value, declared.of(column)));
    text(SummaryColumns::TestAborted, stamp.aborted);
    return row;
}

// How a run's result lines become TestResults rows (in ResultColumns::
// written()'s order): each column's width and rule looked up once for all
// the lines of the run.
class LineRows {
public:
    LineRows(const DeclaredColumns &declared, const RunResultsSource &run, qint32 runId)
        : m_runId(runId), m_cells{Cell(ResultColumns::Title, false, declared),
                                  Cell(ResultColumns::Measured, run.doNotShowMeasuredValue(), declared),
                                  Cell(ResultColumns::LowerLimit, run.doNotShowLimits(), declared),
                                  Cell(ResultColumns::UpperLimit, run.doNotShowLimits(), declared),
                                  Cell(ResultColumns::Pass, false, declared)}
    {
    }

    QVariantList operator()(const ResultLine &line) const
    {
        const std::array<const QString *, 5> texts{&line.title, &line.measured, &line.lowerLimit,
                                                   &line.upperLimit, &line.verdict};
        QVariantList row(ColumnsWritten);
        row[place(ResultColumns::RunID)] = m_runId;
        for (std::size_t c = 0; c < m_cells.size(); ++c) {
            const Cell &cell = m_cells[c];
            // A failure record's code is what its line records, not a
            // measured value: the option leaves it.
            const bool hidden =
                cell.hiddenByOption && !(line.failureCode && cell.column == ResultColumns::Measured);
            const QString stored = cutTo(*texts[c], cell.width);
            row[place(cell.column)] = hidden               ? QVariant()
                                      : cell.nullWhenEmpty ? unlessEmpty(stored)
                                                           : always(stored);
        }
        row[place(ResultColumns::TitleType)] = line.smallIcon == 0 ? NoIconTitleType : line.smallIcon;
        return row;
    }

private:
    // A line's text: where it goes, cut to what width, and whether an option
    // of the run keeps it out of the store.
    struct Cell {
        ResultColumns::Column column;
        bool hiddenByOption;
        std::optional<int> width;
        bool nullWhenEmpty;
        Cell(ResultColumns::Column column, bool hiddenByOption, const DeclaredColumns &declared)
            : column(column), hiddenByOption(hiddenByOption), width(declared.of(column)),
              nullWhenEmpty(ResultsStore::storesNullWhenEmpty(column))
        {
        }
    };
    // Every column but the key, which comes first.
    static constexpr int ColumnsWritten = ResultColumns::Count - ResultColumns::RunID;
    static constexpr int place(ResultColumns::Column column) { return column - ResultColumns::RunID; }

    qint32 m_runId;
    std::array<Cell, 5> m_cells;
};

// "a", "b" and "c" as SQL names, joined.
QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << Database::quoteIdentifier(name);
    return quoted.join(QLatin1String(", "));
}

QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QLatin1String(", "));
}

// Writes runs: numbers each in the Configuration row (the first run kept
// becomes `firstRecord`) and adds its rows, inside the caller's transaction,
// through statements compiled once for every run and line it writes. The
// save and the start-up check's trial both write through it, so the trial
// meets every rule of the file that a save meets.
class RunWriter {
public:
    RunWriter(Database &db, const StoreColumns &columns)
        : m_columns(columns),
          m_numbering(db.prepare(
              QStringLiteral("UPDATE Configuration SET LastRecord = ?, FirstRecord = ? WHERE rowid = ?"))),
          m_summary(
              db.prepare(QStringLiteral("INSERT INTO \"Summary\" (%1) VALUES (%2)")
                             .arg(quotedList(SummaryColumns::names()), placeholders(SummaryColumns::Count)))),
          m_line(db.prepare(
              QStringLiteral("INSERT INTO TestResults (%1) VALUES (%2)")
                  .arg(quotedList(ResultColumns::written()), placeholders(ResultColumns::written().size()))))
    {
    }

    void write(const ResultsStore::Configuration &config, qint32 runId, qint64 firstRecord,
               const RunResultsSource &run, const RunStamp &stamp)
    {
        m_numbering.execute({runId, qint32(firstRecord), config.rowid});
        m_summary.execute(summaryRow(m_columns.summary, runId, run, stamp));
        const LineRows lineRow(m_columns.lines, run, runId);
        const int lines = run.resultLineCount();
        for (int i = 0; i < lines; ++i)
            m_line.execute(lineRow(run.resultLine(i)));
    }

private:
    const StoreColumns &m_columns;
    Database::Statement m_numbering;
    Database::Statement m_summary;
    Database::Statement m_line;
};

// --- The trial save of the start-up check ---

// A text of `width` characters (UnboundedTrialWidth where its column sets
// none): `seed` repeated. Each field has a seed of its own, so that a value
// that lands in another field shows, and seeds hold letters of both cases,
// so that a change of case shows. It begins with a letter: no column's
// affinity reads it as a number.
QString trialText(QStringView seed, std::optional<int> width)
{
    const qsizetype size = width.value_or(UnboundedTrialWidth);
    QString text;
    text.reserve(size + seed.size());
    while (text.size() < size)
        text += seed;
    text.truncate(size);
    return text;
}

// A run the start-up check saves on trial, with what its save takes from
// beyond the run (the stamp). Two of them try the file: the widest and the
// sparest the station can make.
class TrialRun : public RunResultsSource {
public:
    // Every field at the most the station stores in it: the customer's
    // fields, state and phone model at their columns' widths (the Run tab
    // takes no more), the phone numbers at the widest mask, the serial and
    // plan at their fixed widths, the texts the save cuts to their columns
    // longer than any column, the longer of the aborted flag's texts, and a
    // failed and a passed line of one step with a blank line between them.
    static TrialRun widest(const DeclaredColumns &summary, const QDateTime &now,
                           const CatalogueText &catalogue)
    {
        TrialRun run;
        for (int index = 1; index <= SummaryColumns::CustomerFieldCount; ++index) {
            const SummaryColumns::Column field = *SummaryColumns::customerField(index);
            run.m_customer << trialText(SummaryColumns::name(field), summary.of(field));
        }
        run.m_state = trialText(u"State", summary.of(SummaryColumns::State));
        for (const QString &technology : technologies()) {
            if (technology.size() > run.m_technology.size())
                run.m_technology = technology;
            const QString mask = PhoneText::Mask(technology, catalogue);
            if (mask.size() > run.m_phone.size()) {
                // The masks hold digits and the literals between them.
                run.m_phone = QString(mask).replace(u'#', u'9');
                run.m_altPhone = QString(mask).replace(u'#', u'8');
            }
        }
        run.m_esn = trialText(u"PhoneSerial", DefPublics::PhoneEsnWidth);
        run.m_testSet = {trialText(u"TestSetModel", std::nullopt),
                         trialText(u"TestSetFirmware", std::nullopt),
                         trialText(u"TestSetSerial", std::nullopt)};
        run.m_byError = catalogue(TextYes).size() >= catalogue(TextNo).size();
        run.m_counts = {1, 1};
        const auto line = [](const QString &verdict, int icon) {
            return ResultLine{trialText(u"Title", std::nullopt),
                              trialText(u"Measured", std::nullopt),
                              trialText(u"LowerLimit", std::nullopt),
                              trialText(u"UpperLimit", std::nullopt),
                              verdict,
                              icon};
        };
        run.m_lines = {line(QStringLiteral("FAIL"), FailIcon), ResultLine{},
                       line(QStringLiteral("Pass"), PassIcon)};
        run.stamp = {now, trialText(u"TestPlan", DefPublics::PlanNameWidth),
                     trialText(u"PhoneModel", summary.of(SummaryColumns::PhoneModel)),
                     catalogue(run.m_byError ? TextYes : TextNo)};
        return run;
    }

    // The run that leaves empty every field a run may leave empty (stored as
    // Null): no customer field, state or phone model, both options that hide
    // a line's values ticked, a blank line; the rest as sparse as a run has
    // it: the phone numbers as an empty field gives them, no serial, no test
    // set identity, no result counted, a plan of one letter, the other text
    // of the aborted flag, and a step's line and a failure record's code.
    static TrialRun sparest(const QDateTime &now, const CatalogueText &catalogue)
    {
        TrialRun run;
        run.m_customer = QStringList(SummaryColumns::CustomerFieldCount);
        std::optional<QString> emptiest;
        for (const QString &technology : technologies()) {
            const QString empty = PhoneText::EmptyText(technology, catalogue);
            if (!emptiest || empty.size() < emptiest->size()) {
                emptiest = empty;
                run.m_technology = technology;
            }
        }
        run.m_phone = run.m_altPhone = emptiest.value_or(QString());
        run.m_hideValues = true;
        run.m_byError = catalogue(TextYes).size() < catalogue(TextNo).size();
        run.m_counts = {0, 0};
        run.m_lines = {ResultLine{},
                       ResultLine{QStringLiteral("Step"), QStringLiteral("Measured"), QStringLiteral("Lower"),
                                  QStringLiteral("Upper"), QStringLiteral("Pass"), PassIcon},
                       ResultLine::ofFailureCode(trialText(u"Description", std::nullopt),
                                                 trialText(u"FailureCode", std::nullopt))};
        run.stamp = {now, QStringLiteral("P"), QString(), catalogue(run.m_byError ? TextYes : TextNo)};
        return run;
    }

    QString phoneType() const override { return m_technology; }
    QString customerInfo(int index) const override { return m_customer.value(index - 1); }
    QString customerState() const override { return m_state; }
    QString phoneNumber() const override { return m_phone; }
    QString altPhoneNumber() const override { return m_altPhone; }
    bool doNotShowMeasuredValue() const override { return m_hideValues; }
    bool doNotShowLimits() const override { return m_hideValues; }
    QString phoneESN() const override { return m_esn; }
    qint32 passCount() const override { return m_counts.first; }
    qint32 failCount() const override { return m_counts.second; }
    QString testSetModel() const override { return m_testSet.at(0); }
    QString testSetFirmware() const override { return m_testSet.at(1); }
    QString testSetSerial() const override { return m_testSet.at(2); }
    bool terminatedByError() const override { return m_byError; }
    int resultLineCount() const override { return int(m_lines.size()); }
    ResultLine resultLine(int index) const override { return m_lines.at(index); }

    // The plan, phone model and aborted text the save adds to the run.
    RunStamp stamp;

private:
    static constexpr int FailIcon = 1;
    static constexpr int PassIcon = 2;
    // The test application's technologies, each with its phone-number mask.
    static QStringList technologies()
    {
        return {QStringLiteral("CDMA"), QStringLiteral("GSM"), QStringLiteral("TDMA")};
    }

    QStringList m_customer;
    QString m_state;
    QString m_technology;
    QString m_phone;
    QString m_altPhone;
    bool m_hideValues = false;
    QString m_esn;
    QStringList m_testSet{QString(), QString(), QString()};
    bool m_byError = false;
    std::pair<qint32, qint32> m_counts;
    QList<ResultLine> m_lines;
};

// The columns in which a stored row differs from the row written, by
// position; a number column gives back a number for the number written, so
// values compare as the texts they read as, and Null only with Null.
QList<qsizetype> differingColumns(const QVariantList &stored, const QVariantList &written)
{
    QList<qsizetype> differing;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QVariant value = stored.value(i);
        if (value.isNull() != written.at(i).isNull() ||
            (!value.isNull() && value.toString() != written.at(i).toString()))
            differing << i;
    }
    return differing;
}

// What differs between the rows a run wrote into `table` and the rows that
// give its RunID back, where the engine added `added` rows holding that
// number: empty when each written row is there as written, and nothing more
// was added. A row not kept as written is told by the columns in which the
// nearest row left differs from it. Rows of that number from before the run
// are no part of it.
QString readBack(Database &db, const QString &table, const QStringList &columns,
                 const QList<QVariantList> &written, qint32 runId, qsizetype added)
{
    QList<QVariantList> stored = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE \"RunID\" = ?")
                                              .arg(quotedList(columns), Database::quoteIdentifier(table)),
                                          {runId})
                                     .rows;
    QList<const QVariantList *> notKept;
    for (const QVariantList &row : written) {
        const auto match = std::find_if(stored.begin(), stored.end(), [&row](const QVariantList &candidate) {
            return differingColumns(candidate, row).isEmpty();
        });
        if (match != stored.end())
            stored.erase(match);
        else
            notKept << &row;
    }
    QStringList changed;
    for (const QVariantList *row : notKept) {
        std::optional<QList<qsizetype>> nearest;
        for (const QVariantList &candidate : std::as_const(stored)) {
            const QList<qsizetype> differing = differingColumns(candidate, *row);
            if (!nearest || differing.size() < nearest->size())
                nearest = differing;
        }
        for (const qsizetype column : nearest.value_or(QList<qsizetype>())) {
            if (!changed.contains(columns.at(column)))
                changed << columns.at(column);
        }
    }
    if (!changed.isEmpty())
        return QStringLiteral("the table \"%1\" did not keep what a run wrote in %2")
            .arg(table, changed.join(QLatin1String(", ")));
    if (!notKept.isEmpty())
        return QStringLiteral("the table \"%1\" kept %2 of the %3 rows of a run as they were written")
            .arg(table)
            .arg(written.size() - notKept.size())
            .arg(written.size());
    if (added != written.size())
        return QStringLiteral("the table \"%1\" holds %2 rows of a run that wrote %3")
            .arg(table)
            .arg(added)
            .arg(written.size());
    return {};
}

// The rows of one of the runs' tables that the engine changed during a save:
// how many it added holding the run's number, and how many rows of other
// runs it changed. A row is the run's when it holds the run's number before
// the change and after it (an added row after it, a removed one before).
struct TableChanges {
    qsizetype added = 0;
    qsizetype others = 0;
};

TableChanges changesIn(const QString &table, const DeclaredColumns &columns,
                       const QList<Database::RowChanges::Row> &changed, qint32 runId)
{
    const QString key = NameRule::key(table);
    const qsizetype runColumn = columns.position(QStringLiteral("RunID")).value_or(-1);
    const QString number = QString::number(runId);
    const auto ofTheRun = [&](const QVariantList &values) {
        return values.isEmpty() || values.value(runColumn).toString() == number;
    };
    TableChanges changes;
    for (const Database::RowChanges::Row &row : changed) {
        if (row.schema != QLatin1String("main") || NameRule::key(row.table) != key)
            continue;
        if (!ofTheRun(row.before) || !ofTheRun(row.after))
            ++changes.others;
        else if (row.before.isEmpty())
            ++changes.added;
    }
    return changes;
}

// Saves `run` as the save writes it, its prune aside, in the caller's
// transaction, and tells what the file did not keep as written, or changed
// beyond it; empty when nothing. Reads only the rows of the run's number and
// the rows the engine changed, so it costs the same whatever the store holds.
QString trySaving(Database &db, RunWriter &writer, const StoreColumns &columns,
                  const ResultsStore::Configuration &config, const TrialRun &run)
{
    const qint32 runId = nextRunId(config);
    QList<Database::RowChanges::Row> changed;
    {
        const Database::RowChanges changes(db);
        writer.write(config, runId, config.firstRecord, run, run.stamp);
        changed = changes.rows();
    }

    // What the save wrote, made again.
    const QList<QVariantList> summaryWritten{summaryRow(columns.summary, runId, run, run.stamp)};
    QList<QVariantList> linesWritten;
    const LineRows lineRow(columns.lines, run, runId);
    for (int i = 0; i < run.resultLineCount(); ++i)
        linesWritten << lineRow(run.resultLine(i));

    QStringList problems;
    const ResultsStore::Configuration numbered = ResultsStore::ReadConfiguration(db);
    QStringList numbering;
    for (const auto &[name, value, expected] :
         {std::tuple{"LastRecord", numbered.lastRecord, runId},
          std::tuple{"FirstRecord", numbered.firstRecord, config.firstRecord},
          std::tuple{"MaxRecords", numbered.maxRecords, config.maxRecords}}) {
        if (value != expected)
            numbering << QLatin1String(name);
    }
    if (!numbering.isEmpty())
        problems << QStringLiteral("the table \"Configuration\" did not keep what a save leaves in %1")
                        .arg(numbering.join(QLatin1String(", ")));
    struct Written {
        QString table;
        const DeclaredColumns &declared;
        const QStringList &columns;
        const QList<QVariantList> &rows;
    };
    for (const Written &written :
         {Written{QStringLiteral("Summary"), columns.summary, SummaryColumns::names(), summaryWritten},
          Written{QStringLiteral("TestResults"), columns.lines, ResultColumns::written(), linesWritten}}) {
        const TableChanges changes = changesIn(written.table, written.declared, changed, runId);
        if (changes.others > 0)
            problems << QStringLiteral("saving a run changed %1 of the other runs' rows in the table \"%2\"")
                            .arg(changes.others)
                            .arg(written.table);
        else
            problems << readBack(db, written.table, written.columns, written.rows, runId, changes.added);
    }
    problems.removeAll(QString());
    return problems.join(QStringLiteral("; "));
}

} // namespace

bool ResultsStore::storesNullWhenEmpty(SummaryColumns::Column column)
{
    for (int index = 1; index <= SummaryColumns::CustomerFieldCount; ++index) {
        if (SummaryColumns::customerField(index) == column)
            return true;
    }
    return column == SummaryColumns::State || column == SummaryColumns::PhoneModel;
}

bool ResultsStore::storesNullWhenEmpty(ResultColumns::Column column)
{
    return column != ResultColumns::ID && column != ResultColumns::RunID &&
           column != ResultColumns::TitleType;
}

ResultsStore::Configuration ResultsStore::ReadConfiguration(Database &db)
{
    const Database::Rows rows = db.query(QStringLiteral(
        "SELECT rowid, LastRecord, FirstRecord, MaxRecords FROM Configuration ORDER BY rowid LIMIT 1"));
    if (rows.isEmpty())
        throw DatabaseError(
            3021,
            QStringLiteral("No current record: the Configuration table of '%1' is empty.").arg(db.path()));
    Configuration row;
    row.rowid = rows.rows.first().at(0).toLongLong();
    row.lastRecord = whole(rows.rows.first().at(1), "LastRecord");
    row.firstRecord = whole(rows.rows.first().at(2), "FirstRecord");
    row.maxRecords = whole(rows.rows.first().at(3), "MaxRecords");
    return row;
}

ResultsStore::ResultsStore(DefPublics &publics, const Lexdeck &catalogue, Dialogs &dialogs)
    : m_publics(publics), m_catalogue(catalogue), m_dialogs(dialogs)
{
}

void ResultsStore::SaveRunResults(const RunResultsSource &run)
{
    SaveRunResults(run, QDateTime::currentDateTime());
}

void ResultsStore::SaveRunResults(const RunResultsSource &run, const QDateTime &now)
{
    Database &db = m_publics.ResultsDb;
    const RunStamp stamp{now, m_publics.CurrentTestPlan, m_publics.CurrentPhoneModel,
                         m_catalogue.LxdLoadString(run.terminatedByError() ? TextYes : TextNo)};

    bool pruned = false;
    qint32 runId = 0;
    {
        Database::Transaction transaction(db);
        const Configuration config = ReadConfiguration(db);
        runId = nextRunId(config);

        // A limit below 1 would prune the new run with the old ones; such a
        // row can only come from outside the program, so keep one run at least.
        const qint64 max = std::max<qint64>(config.maxRecords, 1);
        qint64 first = config.firstRecord;
        if (qint64(runId) - first + 1 > max) {
            first = qint64(runId) - max + 1;
            pruned = true;
        }
        const StoreColumns columns(db);
        RunWriter(db, columns).write(config, runId, first, run, stamp);

        if (pruned) {
            // Whole runs only: the summary and every result row below the new first run.
            db.execute(QStringLiteral("DELETE FROM Summary WHERE RunID < ?"), {qint32(first)});
            db.execute(QStringLiteral("DELETE FROM TestResults WHERE RunID < ?"), {qint32(first)});
        }
        transaction.commit();
    }
    m_publics.LastRecord = runId;

    if (pruned) {
        // A failed compaction leaves the stored run in place and tells the operator itself.
        DatabaseCompactor compactor(m_dialogs, [this](int id) { return m_catalogue.LxdLoadString(id); });
        compactor.CompactDb(db, m_publics.ResultPath);
    }
}

QString ResultsStore::whyARunCannotBeSaved(Database &db, const CatalogueText &catalogue)
{
    try {
        // Never committed: whatever happens, the trial leaves nothing behind.
        const Database::Transaction trial(db);
        const Configuration config = ReadConfiguration(db);
        const StoreColumns columns(db);
        RunWriter writer(db, columns);
        const QDateTime now = QDateTime::currentDateTime();
        for (const TrialRun &run :
             {TrialRun::widest(columns.summary, now, catalogue), TrialRun::sparest(now, catalogue)}) {
            // Each on the file as it stands: undone before the next.
            const Database::Transaction attempt(db);
            if (const QString why = trySaving(db, writer, columns, config, run); !why.isEmpty())
                return why;
        }
        return {};
    } catch (const AppError &error) {
        return error.description();
    }
}

ResultsStore::CustomerWidths ResultsStore::customerWidths(Database &db)
{
    const DeclaredColumns summary(db, QStringLiteral("Summary"));
    CustomerWidths customer;
    for (int index = 1; index <= SummaryColumns::CustomerFieldCount; ++index)
        customer.fields.append(summary.of(*SummaryColumns::customerField(index)));
    customer.state = summary.of(SummaryColumns::State);
    return customer;
}

ResultsStore::LineWidths ResultsStore::lineWidths(Database &db)
{
    const DeclaredColumns lines(db, QStringLiteral("TestResults"));
    return {lines.of(ResultColumns::Title), lines.of(ResultColumns::Measured)};
}

QString ResultsStore::LoadMaxRecords()
{
    return num::Str(qint64(ReadConfiguration(m_publics.ResultsDb).maxRecords));
}

void ResultsStore::SaveMaxRecords(const QString &text)
{
    const double value = num::RoundHalfEven(num::Val(text), 0);
    if (!(value >= 1 && value <= MaxRecordsLimit))
        throw AppError(OverflowError,
                       QStringLiteral("The most runs kept must lie between 1 and %1; %2 was not stored.")
                           .arg(MaxRecordsLimit)
                           .arg(text.trimmed()));
    Database &db = m_publics.ResultsDb;
    const Configuration config = ReadConfiguration(db);
    db.execute(QStringLiteral("UPDATE Configuration SET MaxRecords = ? WHERE rowid = ?"),
               {qint32(value), config.rowid});
}

std::optional<QString> ResultsStore::ConfSaveMaxLostFocus(const QString &text)
{
    double nearest = 0;
    bool ok = false;
    AllowedSettings::CheckAllowedSettings(num::Val(text), QStringLiteral("1 to 2140000000"), true, nearest,
                                          ok, m_catalogue, m_dialogs);
    std::optional<QString> correction;
    if (!ok)
        correction = num::CStr(nearest);
    SaveMaxRecords(correction.value_or(text));
    return correction;
}

} // namespace vesk
