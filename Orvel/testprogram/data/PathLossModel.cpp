/*
 * Backs the path-loss grid with the rows of one path table. The rows are bound by ShowPathLoss,
 * and the standards come from LoadChanStandards. Edits go through edited(), which checks the
 * entered text for its column and refuses what does not fit. It then fills empty cells with
 * defaults. A channel standard default is shared with the owner through a reference and is updated
 * by each edit. displayText shows standard ids as their names and losses as formatted numbers.
 */
#include "PathLossModel.h"

#include "ListedTable.h"

#include "common/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesk {

namespace {

// The order of these names matches the Column enum, so a column index addresses both.
const QStringList pathColumns{QStringLiteral("ChanStdID"), QStringLiteral("Channel"),
                              QStringLiteral("DownLink Loss"), QStringLiteral("UpLink Loss")};

QStringList captions(const CatalogueText &catalogue)
{
    return {catalogue(10761), catalogue(10762), catalogue(10763), catalogue(10764)};
}

// A whole number from an entry, or nothing.
std::optional<qint64> wholeNumber(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

// Only a reference to lastChanStdID is kept, so the caller's variable must outlive the model.
PathLossModel::PathLossModel(const CatalogueText &catalogue, qint16 &lastChanStdID, QObject *parent)
    : RowidTableModel(pathColumns, captions(catalogue), parent), m_lastChanStdID(lastChanStdID)
{
}

void PathLossModel::LoadChanStandards()
{
    m_standards.clear();
    const Database::Rows rows = database().query(
        QStringLiteral("SELECT \"ChanStdID\", \"ChanStandard\" FROM \"ChanStandards\" ORDER BY rowid"));
    for (const QVariantList &row : rows.rows) {
        // Rows whose id is not a whole number are skipped.
        if (const std::optional<qint64> id = wholeNumber(row.at(0).toString().trimmed()))
            m_standards.append({qint32(*id), row.at(1).toString().trimmed()});
    }
    // Refreshes the standard column so that already shown rows pick up the new names.
    if (rowCount() > 0)
        emit dataChanged(index(0, ChanStdIdColumn), index(rowCount() - 1, ChanStdIdColumn));
}

void PathLossModel::ShowPathLoss(const QString &pathName)
{
    const QString wanted = pathName.trimmed();
    if (wanted.isEmpty())
        return;
    // Only a listed path is shown, under the name the list gives it.
    QString table;
    // An AppError from the lookup is swallowed: the path is treated as unlisted and the grid is
    // unbound.
    try {
        table =
            ListedTable::listedName(database(), QStringLiteral("PathNames"), QStringLiteral("Paths"), wanted);
    } catch (const AppError &) {
    }
    if (table.isEmpty())
        unbind();
    else
        bind(table, QStringLiteral("\"ChanStdID\", \"Channel\", rowid"));
    // Reset on every non-empty name, whether or not a table was found.
    m_lastChanStdID = 1;
}

GridKeys::Typed PathLossModel::KeyPress(int column, const QString &text, QChar key)
{
    // Enter arrives as the right-arrow code, which no column takes.
    if (key == QChar(GridKeys::Enter))
        key = QChar(39);
    switch (column) {
    // A null QChar swallows every key in this column.
    case ChanStdIdColumn: return {QChar(), text}; // chosen from the value list
    case ChannelColumn: {
        const bool passes = (key >= u'0' && key <= u'9') || key == QChar(GridKeys::Backspace);
        return {passes ? key : QChar(), text};
    }
    default: return GridKeys::NumericKeyFilter(text, key);
    }
}

std::optional<QVariantList> PathLossModel::edited(QVariantList row, int column, const QVariant &value)
{
    // A null entry means the cell was cleared; it gets its default below.
    const QVariant entry = entered(value);
    if (!entry.isNull()) {
        switch (column) {
        case ChanStdIdColumn: {
            const std::optional<qint64> id = wholeNumber(entry);
            // The id must be whole and listed in m_standards. "2.0" or an unlisted id refuses the
            // edit.
            if (!id || std::none_of(m_standards.begin(), m_standards.end(),
                                    [&](const auto &standard) { return standard.first == *id; }))
                return std::nullopt;
            row[column] = qint32(*id);
            break;
        }
        case ChannelColumn: {
            const std::optional<qint64> channel = wholeNumber(entry);
            // Bounded by qint16 so the value fits the channel range 0 to 32767.
            if (!channel || *channel < 0 || *channel > std::numeric_limits<qint16>::max())
                return std::nullopt;
            row[column] = qint32(*channel);
            break;
        }
        case DownLinkColumn:
        case UpLinkColumn: {
            if (!num::IsDecimalText(entry.toString()))
                return std::nullopt;
            row[column] = entry.toString().trimmed().toDouble();
            break;
        }
        default: return std::nullopt;
        }
    } else {
        row[column] = QVariant();
    }

    // The row's standard defaults to the last one edited, and becomes it.
    if (row[ChanStdIdColumn].isNull()) {
        // Example: with no standard set, a row edited right after ShowPathLoss gets 1.
        row[ChanStdIdColumn] = qint32(m_lastChanStdID);
    } else {
        const double id = std::round(row[ChanStdIdColumn].toDouble());
        // Rounded and clamped into qint16: a stored 2.6 becomes 3, and a listed id of 70000
        // becomes 32767.
        m_lastChanStdID = qint16(std::clamp(id, double(std::numeric_limits<qint16>::min()),
                                            double(std::numeric_limits<qint16>::max())));
    }
    // Clearing the channel cell therefore gives back 1, and clearing a loss gives 1.0.
    if (row[ChannelColumn].isNull())
        row[ChannelColumn] = 1;
    for (const int loss : {DownLinkColumn, UpLinkColumn}) {
        if (row[loss].isNull())
            row[loss] = 1.0;
    }
    return row;
}

QString PathLossModel::displayText(int column, const QVariant &stored) const
{
    // An id missing from the list falls through to the base class text.
    if (column == ChanStdIdColumn && !stored.isNull()) {
        for (const auto &[id, name] : m_standards) {
            if (stored.toLongLong() == id)
                return name;
        }
    }
    if ((column == DownLinkColumn || column == UpLinkColumn) && !stored.isNull()) {
        bool ok = false;
        const double loss = stored.toDouble(&ok);
        // A stored loss that is not a number is left to the base class.
        if (ok)
            return num::CStr(loss);
    }
    return RowidTableModel::displayText(column, stored);
}

} // namespace vesk
