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

// The run state's fixed-length texts, stored as the run state holds them.
constexpr int PhoneEsnWidth = 20;
constexpr int PlanNameWidth = 25;

// The widths a table's columns declare, each found by the column's name as
// NameRule compares names (in any case).
class ColumnWidths {
public:
    ColumnWidths(Database &db, const QString &table)
    {
        const QHash<QString, int> declared = ColumnLimits::textWidths(db, table);
        for (auto width = declared.constBegin(); width != declared.constEnd(); ++width)
            m_widths.insert(NameRule::key(width.key()), width.value());
    }
    std::optional<int> of(const QString &column) const
    {
        const auto width = m_widths.constFind(NameRule::key(column));
        return width == m_widths.constEnd() ? std::nullopt : std::optional<int>(*width);
    }
    std::optional<int> of(SummaryColumns::Column column) const { return of(SummaryColumns::name(column)); }
    std::optional<int> of(ResultColumns::Column column) const { return of(ResultColumns::name(column)); }

private:
    QHash<QString, int> m_widths;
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

// The widths of the two tables a run is stored in, read once for a save.
struct StoreWidths {
    explicit StoreWidths(Database &db)
        : summary(db, QStringLiteral("Summary")), lines(db, QStringLiteral("TestResults"))
    {
    }
    ColumnWidths summary;
    ColumnWidths lines;
};

// A run's Summary row, in SummaryColumns' order.
QVariantList summaryRow(const ColumnWidths &widths, qint32 runId, const RunResultsSource &run,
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
    text(SummaryColumns::PhoneSN, FixedText(run.phoneESN(), PhoneEsnWidth));
    text(SummaryColumns::PhoneNumber, run.phoneNumber());
    text(SummaryColumns::AltPhoneNum, run.altPhoneNumber());
    text(SummaryColumns::PhoneModel, stamp.phoneModel.trimmed());
    text(SummaryColumns::Date, stamp.now.date().toString(Qt::ISODate));
    text(SummaryColumns::TestTime, stamp.now.time().toString(QStringLiteral("HH:mm:ss")));
    text(SummaryColumns::TestPlan, FixedText(stamp.testPlan, PlanNameWidth));
    row[SummaryColumns::TotalPass] = run.passCount();
    row[SummaryColumns::TotalFail] = run.failCount();
    // What the test set says about itself has no width of its own: it is
    // cut to its column, as a result line's texts are, never the reason a
    // run is lost.
    for (const auto &[column, value] : {std::pair{SummaryColumns::TSModel, run.testSetModel()},
                                        std::pair{SummaryColumns::TSFW, run.testSetFirmware()},
                                        std::pair{SummaryColumns::TSSN, run.testSetSerial()}})
        text(column, cutTo(value, widths.of(column)));
    text(SummaryColumns::TestAborted, stamp.aborted);
    return row;
}

// How a run's result lines become TestResults rows (in ResultColumns::
// written()'s order): each column's width and rule looked up once for all
// the lines of the run.
class LineRows {
public:
    LineRows(const ColumnWidths &widths, const RunResultsSource &run, qint32 runId)
        : m_runId(runId), m_cells{Cell(ResultColumns::Title, true, widths),
                                  Cell(ResultColumns::Measured, !run.doNotShowMeasuredValue(), widths),
                                  Cell(ResultColumns::LowerLimit, !run.doNotShowLimits(), widths),
                                  Cell(ResultColumns::UpperLimit, !run.doNotShowLimits(), widths),
                                  Cell(ResultColumns::Pass, true, widths)}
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
            const QString stored = cutTo(*texts[c], cell.width);
            row[place(cell.column)] = !cell.stored         ? QVariant()
                                      : cell.nullWhenEmpty ? unlessEmpty(stored)
                                                           : always(stored);
        }
        row[place(ResultColumns::TitleType)] = line.smallIcon == 0 ? NoIconTitleType : line.smallIcon;
        return row;
    }

private:
    // A line's text: where it goes, cut to what width, and whether it is stored at all.
    struct Cell {
        ResultColumns::Column column;
        bool stored;
        std::optional<int> width;
        bool nullWhenEmpty;
        Cell(ResultColumns::Column column, bool stored, const ColumnWidths &widths)
            : column(column), stored(stored), width(widths.of(column)),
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

// Numbers the run in the Configuration row (the first run kept becomes
// `firstRecord`) and adds its rows, inside the caller's transaction; the
// lines through one statement compiled once. The save and the start-up
// check's trial both write through here, so the trial meets every rule of
// the file that a save meets.
void writeRun(Database &db, const StoreWidths &widths, const ResultsStore::Configuration &config,
              qint32 runId, qint64 firstRecord, const RunResultsSource &run, const RunStamp &stamp)
{
    db.execute(QStringLiteral("UPDATE Configuration SET LastRecord = ?, FirstRecord = ? WHERE rowid = ?"),
               {runId, qint32(firstRecord), config.rowid});
    db.execute(QStringLiteral("INSERT INTO \"Summary\" (%1) VALUES (%2)")
                   .arg(quotedList(SummaryColumns::names()), placeholders(SummaryColumns::Count)),
               summaryRow(widths.summary, runId, run, stamp));
    const QStringList &written = ResultColumns::written();
    Database::Statement insertLine = db.prepare(QStringLiteral("INSERT INTO TestResults (%1) VALUES (%2)")
                                                    .arg(quotedList(written), placeholders(written.size())));
    const LineRows lineRow(widths.lines, run, runId);
    const int lines = run.resultLineCount();
    for (int i = 0; i < lines; ++i)
        insertLine.execute(lineRow(run.resultLine(i)));
}

// --- The trial save of the start-up check ---

// A text of `width` characters. Letters only: no column's affinity reads it
// as a number, so that it reads back as it was written.
QString widest(std::optional<int> width) { return QString(width.value_or(UnboundedTrialWidth), u'W'); }

// The run that writes the most the station ever stores in each field of the
// file: the customer's fields, state and phone model at their columns' widths
// (the Run tab takes no more), the phone numbers at the widest mask, the
// serial and plan at their fixed widths, the texts the save cuts to their
// columns longer than any column, the longer of the aborted flag's texts and
// result lines of each kind, a blank line and a repeated step among them.
class WidestRun : public RunResultsSource {
public:
    WidestRun(const ColumnWidths &summary, const CatalogueText &catalogue)
    {
        for (int index = 1; index <= SummaryColumns::CustomerFieldCount; ++index)
            m_customer << widest(summary.of(*SummaryColumns::customerField(index)));
        m_state = widest(summary.of(SummaryColumns::State));
        // The test application's technologies and the phone-number masks they
        // give; the masks hold digits and the literals between them.
        for (const QString &technology :
             {QStringLiteral("CDMA"), QStringLiteral("GSM"), QStringLiteral("TDMA")}) {
            if (technology.size() > m_technology.size())
                m_technology = technology;
            QString phone = PhoneText::Mask(technology, catalogue);
            phone.replace(u'#', u'9');
            if (phone.size() > m_phone.size())
                m_phone = phone;
        }
        m_byError = catalogue(TextYes).size() >= catalogue(TextNo).size();
        const QString text = widest(std::nullopt);
        const ResultLine failed{text, text, text, text, QStringLiteral("FAIL"), FailIcon};
        const ResultLine passed{text, text, text, text, QStringLiteral("Pass"), PassIcon};
        m_lines = {failed, ResultLine{}, passed};
    }

    QString phoneType() const override { return m_technology; }
    QString customerInfo(int index) const override { return m_customer.value(index - 1); }
    QString customerState() const override { return m_state; }
    QString phoneNumber() const override { return m_phone; }
    QString altPhoneNumber() const override { return m_phone; }
    bool doNotShowMeasuredValue() const override { return false; }
    bool doNotShowLimits() const override { return false; }
    QString phoneESN() const override { return QString(PhoneEsnWidth, u'F'); }
    qint32 passCount() const override { return 1; }
    qint32 failCount() const override { return 1; }
    QString testSetModel() const override { return widest(std::nullopt); }
    QString testSetFirmware() const override { return widest(std::nullopt); }
    QString testSetSerial() const override { return widest(std::nullopt); }
    bool terminatedByError() const override { return m_byError; }
    int resultLineCount() const override { return int(m_lines.size()); }
    ResultLine resultLine(int index) const override { return m_lines.at(index); }

private:
    static constexpr int FailIcon = 1;
    static constexpr int PassIcon = 2;
    QStringList m_customer;
    QString m_state;
    QString m_technology;
    QString m_phone;
    bool m_byError = false;
    QList<ResultLine> m_lines;
};

// Two stored values are the same when both are Null or both read as the same
// text (a number column gives back a number for the number written).
bool sameValue(const QVariant &stored, const QVariant &written)
{
    return stored.isNull() == written.isNull() &&
           (stored.isNull() || stored.toString() == written.toString());
}

bool sameRow(const QVariantList &stored, const QVariantList &written)
{
    if (stored.size() != written.size())
        return false;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (!sameValue(stored.at(i), written.at(i)))
            return false;
    }
    return true;
}

// What differs between the rows a run wrote into `table` and what the table
// gives back for its RunID, where `before` rows of that number were there
// already; empty when each written row is there as written, and nothing more.
QString readBack(Database &db, const QString &table, const QStringList &columns,
                 const QList<QVariantList> &written, qint32 runId, qint64 before)
{
    QList<QVariantList> stored = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE \"RunID\" = ?")
                                              .arg(quotedList(columns), Database::quoteIdentifier(table)),
                                          {runId})
                                     .rows;
    const qsizetype found = stored.size();
    qsizetype kept = 0;
    for (const QVariantList &row : written) {
        const auto match = std::find_if(stored.begin(), stored.end(), [&row](const QVariantList &candidate) {
            return sameRow(candidate, row);
        });
        if (match != stored.end()) {
            stored.erase(match);
            ++kept;
        }
    }
    if (kept < written.size())
        return QStringLiteral("the table \"%1\" kept %2 of the %3 rows of a run as they were written")
            .arg(table)
            .arg(kept)
            .arg(written.size());
    if (found - kept != before)
        return QStringLiteral("the table \"%1\" holds %2 rows of a run that wrote %3")
            .arg(table)
            .arg(found - before)
            .arg(written.size());
    return {};
}

// How many rows of `table` belong to the run numbered `runId`, or with
// `otherRuns` to any other run (or to none).
qint64 rowsOfRun(Database &db, const QString &table, qint32 runId, bool otherRuns = false)
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE \"RunID\" %2 ?")
                    .arg(Database::quoteIdentifier(table),
                         otherRuns ? QStringLiteral("IS NOT") : QStringLiteral("=")),
                {runId})
        .toLongLong();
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
        writeRun(db, StoreWidths(db), config, runId, first, run, stamp);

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
    const QString summary = QStringLiteral("Summary");
    const QString lines = QStringLiteral("TestResults");
    try {
        // Never committed: whatever happens, the trial leaves nothing behind.
        std::optional<Database::Transaction> trial(std::in_place, db);
        const Configuration config = ReadConfiguration(db);
        const qint32 runId = nextRunId(config);
        // Rows of that number from before are no part of the run.
        const qint64 summariesBefore = rowsOfRun(db, summary, runId);
        const qint64 linesBefore = rowsOfRun(db, lines, runId);
        const auto changes = [&db] {
            return db.scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
        };
        const qint64 changesBefore = changes();

        // The save as it writes, its prune aside: a prune deletes whole old
        // runs, which the trial could not tell from runs lost.
        const StoreWidths widths(db);
        const WidestRun run(widths.summary, catalogue);
        const RunStamp stamp{QDateTime::currentDateTime(), QString(PlanNameWidth, u'W'),
                             widest(widths.summary.of(SummaryColumns::PhoneModel)),
                             catalogue(run.terminatedByError() ? TextYes : TextNo)};
        writeRun(db, widths, config, runId, config.firstRecord, run, stamp);
        const qint64 changed = changes() - changesBefore;

        // What the save wrote, made again.
        const QList<QVariantList> summaryWritten{summaryRow(widths.summary, runId, run, stamp)};
        QList<QVariantList> linesWritten;
        const LineRows lineRow(widths.lines, run, runId);
        for (int i = 0; i < run.resultLineCount(); ++i)
            linesWritten << lineRow(run.resultLine(i));
        QStringList problems;
        if (ReadConfiguration(db).lastRecord != runId)
            problems << QStringLiteral("the table \"Configuration\" did not keep the run's number");
        problems << readBack(db, summary, SummaryColumns::names(), summaryWritten, runId, summariesBefore);
        problems << readBack(db, lines, ResultColumns::written(), linesWritten, runId, linesBefore);
        problems.removeAll(QString());
        // The file changed exactly the rows the save did (the engine's count
        // includes what triggers changed); else the other runs' rows are
        // counted with the run and, the trial undone, without it.
        if (problems.isEmpty() && changed != 2 + linesWritten.size()) {
            const std::array<QString, 2> tables{summary, lines};
            std::array<qint64, 2> with{};
            for (std::size_t t = 0; t < tables.size(); ++t)
                with[t] = rowsOfRun(db, tables[t], runId, true);
            trial.reset();
            for (std::size_t t = 0; t < tables.size(); ++t) {
                const qint64 without = rowsOfRun(db, tables[t], runId, true);
                if (with[t] != without)
                    problems << QStringLiteral("saving a run changed the rows of other runs in the table "
                                               "\"%1\" (%2 rows before it, %3 with it)")
                                    .arg(tables[t])
                                    .arg(without)
                                    .arg(with[t]);
            }
        }
        return problems.join(QStringLiteral("; "));
    } catch (const AppError &error) {
        return error.description();
    }
}

ResultsStore::CustomerWidths ResultsStore::customerWidths(Database &db)
{
    const ColumnWidths summary(db, QStringLiteral("Summary"));
    CustomerWidths customer;
    for (int index = 1; index <= SummaryColumns::CustomerFieldCount; ++index)
        customer.fields.append(summary.of(*SummaryColumns::customerField(index)));
    customer.state = summary.of(SummaryColumns::State);
    return customer;
}

ResultsStore::LineWidths ResultsStore::lineWidths(Database &db)
{
    const ColumnWidths lines(db, QStringLiteral("TestResults"));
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
