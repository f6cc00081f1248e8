#include "ResultsStore.h"

#include "AllowedSettings.h"
#include "ColumnLimits.h"
#include "Database.h"
#include "DatabaseCompactor.h"
#include "DefPublics.h"
#include "RunResultsSource.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "common/AppError.h"
#include "common/FixedText.h"
#include "common/NumberText.h"

#include <iterator>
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

        const QString phoneModel = m_publics.CurrentPhoneModel.trimmed();
        db.execute(
            QStringLiteral(
                "INSERT INTO Summary (RunID, PhoneType, FirstName, LastName, Address1, Address2, "
                "City, State, Zip, PhoneSN, PhoneNumber, AltPhoneNum, PhoneModel, Extension, "
                "Comments, StoreID, OperatorName, Date, TestTime, TestPlan, TotalPass, TotalFail, "
                "TSModel, TSFW, TSSN, TestAborted) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {runId,
             always(run.phoneType()),
             unlessEmpty(run.customerInfo(1)),
             unlessEmpty(run.customerInfo(2)),
             unlessEmpty(run.customerInfo(3)),
             unlessEmpty(run.customerInfo(4)),
             unlessEmpty(run.customerInfo(5)),
             unlessEmpty(run.customerState()),
             unlessEmpty(run.customerInfo(6)),
             FixedText(run.phoneESN(), PhoneEsnWidth),
             always(run.phoneNumber()),
             always(run.altPhoneNumber()),
             unlessEmpty(phoneModel),
             unlessEmpty(run.customerInfo(7)),
             unlessEmpty(run.customerInfo(8)),
             unlessEmpty(run.customerInfo(9)),
             unlessEmpty(run.customerInfo(10)),
             now.date().toString(Qt::ISODate),
             now.time().toString(QStringLiteral("HH:mm:ss")),
             FixedText(m_publics.CurrentTestPlan, PlanNameWidth),
             run.passCount(),
             run.failCount(),
             always(run.testSetModel()),
             always(run.testSetFirmware()),
             always(run.testSetSerial()),
             aborted});

        const bool storeMeasured = !run.doNotShowMeasuredValue();
        const bool storeLimits = !run.doNotShowLimits();
        Database::Statement insertLine =
            db.prepare(QStringLiteral("INSERT INTO TestResults (RunID, Title, Measured, LowerLimit, "
                                      "UpperLimit, Pass, TitleType) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        const int lines = run.resultLineCount();
        for (int i = 0; i < lines; ++i) {
            const ResultLine line = run.resultLine(i);
            insertLine.execute({runId, unlessEmpty(line.title.left(40)),
                                storeMeasured ? unlessEmpty(line.measured.left(15)) : QVariant(),
                                storeLimits ? unlessEmpty(line.lowerLimit.left(15)) : QVariant(),
                                storeLimits ? unlessEmpty(line.upperLimit.left(15)) : QVariant(),
                                unlessEmpty(line.verdict.left(4)),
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

QString ResultsStore::customerInfoColumn(int index)
{
    // In the order of the Summary row SaveRunResults writes.
    static const char *const columns[] = {"FirstName", "LastName",  "Address1", "Address2", "City",
                                          "Zip",       "Extension", "Comments", "StoreID",  "OperatorName"};
    return index >= 1 && index <= int(std::size(columns)) ? QLatin1String(columns[index - 1]) : QString();
}

ResultsStore::CustomerWidths ResultsStore::customerWidths(Database &db)
{
    // Column names are the same whatever their case, to the engine as to its checks.
    QHash<QString, int> widths;
    const QHash<QString, int> declared = ColumnLimits::textWidths(db, QStringLiteral("Summary"));
    for (auto width = declared.constBegin(); width != declared.constEnd(); ++width)
        widths.insert(width.key().toLower(), width.value());
    const auto widthOf = [&widths](const QString &column) {
        const auto width = widths.constFind(column.toLower());
        return width == widths.constEnd() ? std::nullopt : std::optional<int>(*width);
    };
    CustomerWidths customer;
    for (int index = 1; !customerInfoColumn(index).isEmpty(); ++index)
        customer.fields.append(widthOf(customerInfoColumn(index)));
    customer.state = widthOf(QStringLiteral("State"));
    return customer;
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
