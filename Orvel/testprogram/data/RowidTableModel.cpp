#include "RowidTableModel.h"

#include "common/NumberText.h"

namespace vesk {

RowidTableModel::RowidTableModel(QStringList columns, QStringList captions, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_captions(std::move(captions))
{
}

void RowidTableModel::open(const QString &databasePath)
{
    unbind();
    m_db.open(databasePath.trimmed());
}

void RowidTableModel::close()
{
    unbind();
    m_db.close();
}

void RowidTableModel::unbind()
{
    beginResetModel();
    m_table.clear();
    m_bound = false;
    m_rowIds.clear();
    m_rows.clear();
    endResetModel();
}

void RowidTableModel::bind(const QString &table, const QString &orderBy)
{
    beginResetModel();
    m_table.clear();
    m_bound = false;
    m_rowIds.clear();
    m_rows.clear();
    try {
        QStringList fields;
        for (const QString &column : m_columns)
            fields << Database::quoteIdentifier(column);
        const Database::Rows rows = m_db.query(
            QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY %3")
                .arg(fields.join(QStringLiteral(", ")), Database::quoteIdentifier(table), orderBy));
        for (QVariantList row : rows.rows) {
            m_rowIds << row.takeFirst().toLongLong();
            m_rows << row;
        }
        m_table = table;
        m_bound = true;
    } catch (const AppError &) {
        // A table that is gone (deleted outside the program) shows nothing.
        m_rowIds.clear();
        m_rows.clear();
    }
    endResetModel();
}

QVariant RowidTableModel::storedValue(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).at(column);
}

int RowidTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_bound)
        return 0;
    return int(m_rows.size()) + 1;
}

int RowidTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RowidTableModel::displayText(int, const QVariant &stored) const
{
    if (stored.isNull())
        return {};
    if (stored.typeId() == QMetaType::Double)
        return num::CStr(stored.toDouble());
    return stored.toString();
}

QVariant RowidTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QVariant stored = storedValue(index.row(), index.column());
    if (role == Qt::DisplayRole)
        return displayText(index.column(), stored);
    if (role == Qt::EditRole)
        return stored;
    return {};
}

QVariant RowidTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_captions.size())
        return m_captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RowidTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant RowidTableModel::entered(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool RowidTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    const int row = index.row();
    const bool adding = isNewRow(row);
    const QVariantList before = adding ? QVariantList(m_columns.size()) : m_rows.at(row);
    const std::optional<QVariantList> after = edited(before, index.column(), value);
    if (!after)
        return false;
    if (!adding && *after == before)
        return true;

    QStringList fields;
    for (const QString &column : m_columns)
        fields << Database::quoteIdentifier(column);
    const QString table = Database::quoteIdentifier(m_table);
    qint64 rowId = 0;
    try {
        if (adding) {
            m_db.execute(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, fields.join(QStringLiteral(", ")),
                         QStringList(m_columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                *after);
            rowId = m_db.lastInsertRowId();
        } else {
            QVariantList values = *after;
            values << m_rowIds.at(row);
            m_db.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                             .arg(table, fields.join(QStringLiteral(" = ?, "))),
                         values);
        }
    } catch (const AppError &error) {
        emit writeFailed(error.description());
        return false;
    }

    if (adding) {
        // The new line becomes a stored row and a fresh new line follows it.
        beginInsertRows({}, row + 1, row + 1);
        m_rowIds << rowId;
        m_rows << *after;
        endInsertRows();
    } else {
        m_rows[row] = *after;
    }
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return true;
}

} // namespace vesk
