#include "ResultsTableModel.h"

namespace vesk {

namespace {
// The value columns are centred, the title and the verdict read from the left.
Qt::Alignment columnAlignment(int column)
{
    return column >= 1 && column <= 3 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
}
} // namespace

ResultsTableModel::ResultsTableModel(QObject *parent) : QAbstractTableModel(parent), m_headings(ColumnCount)
{
}

void ResultsTableModel::append(const ResultLine &line, const QIcon &icon)
{
    const int row = lineCount();
    beginInsertRows({}, row, row);
    m_lines.append({line, icon});
    endInsertRows();
}

void ResultsTableModel::clearLines()
{
    if (m_lines.isEmpty())
        return;
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

int ResultsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : lineCount();
}

int ResultsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= lineCount())
        return {};
    const Row &row = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return row.line.title;
        case 1: return row.line.measured;
        case 2: return row.line.lowerLimit;
        case 3: return row.line.upperLimit;
        case 4: return row.line.verdict;
        }
        return {};
    case Qt::DecorationRole:
        if (index.column() == 0 && !row.icon.isNull())
            return row.icon;
        return {};
    case Qt::TextAlignmentRole: return int(columnAlignment(index.column()));
    default: return {};
    }
}

Qt::ItemFlags ResultsTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headings.at(section);
    if (role == Qt::TextAlignmentRole)
        return int(columnAlignment(section));
    return {};
}

bool ResultsTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                      int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_headings[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

} // namespace vesk
