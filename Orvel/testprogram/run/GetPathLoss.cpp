#include "GetPathLoss.h"

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/NameRule.h"

#include <QList>

namespace vesk {

namespace {

// Where a lookup gives up: the catalogue id of the text the report names.
struct LookupFailure {
    int textId;
};

// A loss read from the table; a Null or non-numeric value is no loss.
double lossOf(const QVariant &value)
{
    bool ok = false;
    const double loss = value.toDouble(&ok);
    if (value.isNull() || !ok)
        throw LookupFailure{13122};
    return loss;
}

// The path's table under the name the path list gives it, or an empty name
// when the path is not listed, has no table or the list cannot be read: only
// a listed path is ever read.
QString listedPathTable(Database &db, const QString &path)
{
    try {
        for (const QVariantList &row : db.query(QStringLiteral("SELECT \"Paths\" FROM \"PathNames\"")).rows) {
            if (NameRule::same(row.at(0).toString(), path)) {
                const QString table = row.at(0).toString().trimmed();
                return db.tableExists(table) ? table : QString();
            }
        }
    } catch (const AppError &) {
    }
    return {};
}

} // namespace

GetPathLoss::GetPathLoss(CatalogueText catalogue) : m_catalogue(std::move(catalogue)) {}

void GetPathLoss::CloseItem()
{
    m_results = nullptr;
    m_database = nullptr;
}

void GetPathLoss::Initialize(Database &database, const QString &phoneModel, AddResultLine results)
{
    m_results = std::move(results);
    m_notFound = false;
    m_errorReported = false;
    m_database = nullptr;
    m_pathTable.clear();
    QString errorText = m_catalogue(13119);
    try {
        const Database::Rows models = database.query(
            QStringLiteral("SELECT \"Phone Model\", \"Paths\" FROM \"Phone Models\" ORDER BY rowid"));
        errorText = u' ' + m_catalogue(13120) + u' ' + phoneModel;
        // The whole name, as the phone-model list shows it, compared as the
        // list compares names: trimmed and without regard to case.
        for (const QVariantList &row : models.rows) {
            if (NameRule::same(row.at(0).toString(), phoneModel)) {
                // The path list and tables stay as they are until CloseItem,
                // so the path is resolved once here; an unusable path is
                // reported at the first lookup, as no database is kept.
                m_pathTable = listedPathTable(database, row.at(1).toString().trimmed());
                if (!m_pathTable.isEmpty())
                    m_database = &database;
                return;
            }
        }
    } catch (const AppError &) {
    }
    fail(errorText);
}

double GetPathLoss::UpLinkLoss() { return LookupLoss(QStringLiteral("UpLink Loss")); }

double GetPathLoss::DownLinkLoss() { return LookupLoss(QStringLiteral("DownLink Loss")); }

double GetPathLoss::LookupLoss(const QString &lossColumn)
{
    if (m_notFound)
        return 0.0;
    int errorId = 13121;
    try {
        if (!m_database)
            throw LookupFailure{13121};
        Database &db = *m_database;
        const QString t = Database::quoteIdentifier(m_pathTable);
        const QString loss = Database::quoteIdentifier(lossColumn);
        const Database::Rows rows = db.query(
            QStringLiteral(
                "SELECT %1.\"Channel\", %1.%2 FROM \"ChanStandards\" INNER JOIN %1 ON "
                "\"ChanStandards\".\"ChanStdID\" = %1.\"ChanStdID\" WHERE "
                "\"ChanStandards\".\"ChanStandard\" = ? COLLATE NOCASE AND %1.\"Channel\" IS NOT NULL "
                "ORDER BY %1.\"Channel\", %1.rowid")
                .arg(t, loss),
            {m_channelStandard});
        if (rows.isEmpty())
            throw LookupFailure{13464};
        errorId = 13122;

        const int channel = m_channelNumber;
        auto channelOf = [&](int i) { return rows.rows.at(i).at(0).toInt(); };
        auto lossAt = [&](int i) { return lossOf(rows.rows.at(i).at(1)); };
        for (int i = 0; i < rows.size(); ++i) {
            if (channelOf(i) == channel)
                return lossAt(i);
        }
        if (channel < channelOf(0))
            return lossAt(0);
        const int last = rows.size() - 1;
        if (channel > channelOf(last))
            return lossAt(last);
        // Between two measured channels: the straight line through the
        // neighbours on either side.
        int above = 1;
        while (channelOf(above) <= channel)
            ++above;
        const int c2 = channelOf(above);
        const double l2 = lossAt(above);
        const int c1 = channelOf(above - 1);
        const double l1 = lossAt(above - 1);
        return (l1 - l2) / double(c1 - c2) * double(channel - c2) + l2;
    } catch (const LookupFailure &failure) {
        fail(m_catalogue(failure.textId));
    } catch (const AppError &) {
        fail(m_catalogue(errorId));
    }
    return 0.0;
}

void GetPathLoss::fail(const QString &errorText)
{
    m_notFound = true;
    ReportPathLossError(errorText);
}

void GetPathLoss::ReportPathLossError(const QString &errorText)
{
    if (m_errorReported || !m_results)
        return;
    m_results(u'\'' + errorText + QStringLiteral("': ") + m_catalogue(13123));
    m_results(m_catalogue(13124));
    m_errorReported = true;
}

} // namespace vesk
