#include "ResultsStore.h"

#include "AllowedSettings.h"
#include "ColumnLimits.h"
#include "Database.h"
#include "DatabaseCompactor.h"
#include "DefPublics.h"
#include "NameRule.h"
#include "RunResultsSource.h"
#include "SummaryColumns.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "common/AppError.h"
#include "common/FixedText.h"
#include "common/NumberText.h"

#include <limits>

namespace vesk {

namespace {

constexpr int TextNo = 13142;
constexpr int TextYes = 13143;
constexpr qint32 OverflowError = 6;
constexpr qint32 InvalidUseOfNull = 94;
constexpr int NoIconTitleType = 999;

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

} // namespace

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
    const QString aborted = m_catalogue.LxdLoadString(run.terminatedByError() ? TextYes : TextNo);

    bool pruned = false;
    qint32 runId = 0;
    {
        Database::Transaction transaction(db);
        const Configuration config = ReadConfiguration(db);
        if (config.lastRecord == std::numeric_limits<qint32>::max())
            throw AppError(OverflowError,
                           QStringLiteral("Overflow: no run number follows %1.").arg(config.lastRecord));
        runId = config.lastRecord + 1;

        // A limit below 1 would prune the new run with the old ones; such a
        // row can only come from outside the program, so keep one run at least.
        const qint64 max = std::max<qint64>(config.maxRecords, 1);
        qint64 first = config.firstRecord;
        if (qint64(runId) - first + 1 > max) {
            first = qint64(runId) - max + 1;
            pruned = true;
        }
        db.execute(QStringLiteral("UPDATE Configuration SET LastRecord = ?, FirstRecord = ? WHERE rowid = ?"),
                   {runId, qint32(first), config.rowid});

        const ColumnWidths summary(db, QStringLiteral("Summary"));
        const ColumnWidths lineWidths(db, QStringLiteral("TestResults"));
        QVariantList row(SummaryColumns::Count);
        row[SummaryColumns::RunID] = runId;
        row[SummaryColumns::PhoneType] = always(run.phoneType());
        for (int index = 1; index <= SummaryColumns::CustomerFieldCount; ++index)
            row[*SummaryColumns::customerField(index)] = unlessEmpty(run.customerInfo(index));
        row[SummaryColumns::State] = unlessEmpty(run.customerState());
        row[SummaryColumns::PhoneSN] = FixedText(run.phoneESN(), PhoneEsnWidth);
        row[SummaryColumns::PhoneNumber] = always(run.phoneNumber());
        row[SummaryColumns::AltPhoneNum] = always(run.altPhoneNumber());
        row[SummaryColumns::PhoneModel] = unlessEmpty(m_publics.CurrentPhoneModel.trimmed());
        row[SummaryColumns::Date] = now.date().toString(Qt::ISODate);
        row[SummaryColumns::TestTime] = now.time().toString(QStringLiteral("HH:mm:ss"));
        row[SummaryColumns::TestPlan] = FixedText(m_publics.CurrentTestPlan, PlanNameWidth);
        row[SummaryColumns::TotalPass] = run.passCount();
        row[SummaryColumns::TotalFail] = run.failCount();
        // What the test set says about itself has no width of its own: it is
        // cut to its column, as a result line's texts are, never the reason a
        // run is lost.
        row[SummaryColumns::TSModel] = always(cutTo(run.testSetModel(), summary.of(SummaryColumns::TSModel)));
        row[SummaryColumns::TSFW] = always(cutTo(run.testSetFirmware(), summary.of(SummaryColumns::TSFW)));
        row[SummaryColumns::TSSN] = always(cutTo(run.testSetSerial(), summary.of(SummaryColumns::TSSN)));
        row[SummaryColumns::TestAborted] = aborted;
        QStringList columns;
        for (const QString &column : SummaryColumns::names())
            columns << Database::quoteIdentifier(column);
        db.execute(
            QStringLiteral("INSERT INTO \"Summary\" (%1) VALUES (%2)")
                .arg(columns.join(QLatin1String(", ")),
                     QStringList(SummaryColumns::Count, QStringLiteral("?")).join(QLatin1String(", "))),
            row);

        const bool storeMeasured = !run.doNotShowMeasuredValue();
        const bool storeLimits = !run.doNotShowLimits();
        Database::Statement insertLine =
            db.prepare(QStringLiteral("INSERT INTO TestResults (RunID, Title, Measured, LowerLimit, "
                                      "UpperLimit, Pass, TitleType) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        const auto cut = [&lineWidths](const QString &text, const char *column) {
            return unlessEmpty(cutTo(text, lineWidths.of(QLatin1String(column))));
        };
        const int lines = run.resultLineCount();
        for (int i = 0; i < lines; ++i) {
            const ResultLine line = run.resultLine(i);
            insertLine.execute(
                {runId, cut(line.title, "Title"), storeMeasured ? cut(line.measured, "Measured") : QVariant(),
                 storeLimits ? cut(line.lowerLimit, "LowerLimit") : QVariant(),
                 storeLimits ? cut(line.upperLimit, "UpperLimit") : QVariant(), cut(line.verdict, "Pass"),
                 line.smallIcon == 0 ? NoIconTitleType : line.smallIcon});
        }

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

ResultsStore::CustomerWidths ResultsStore::customerWidths(Database &db)
{
    const ColumnWidths summary(db, QStringLiteral("Summary"));
    CustomerWidths customer;
    for (int index = 1; index <= SummaryColumns::CustomerFieldCount; ++index)
        customer.fields.append(summary.of(*SummaryColumns::customerField(index)));
    customer.state = summary.of(SummaryColumns::State);
    return customer;
}

std::optional<int> ResultsStore::titleWidth(Database &db)
{
    return ColumnWidths(db, QStringLiteral("TestResults")).of(QStringLiteral("Title"));
}

std::optional<int> ResultsStore::measuredWidth(Database &db)
{
    return ColumnWidths(db, QStringLiteral("TestResults")).of(QStringLiteral("Measured"));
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
