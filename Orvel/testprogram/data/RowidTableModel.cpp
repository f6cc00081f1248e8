/*
 * Shows the rows of one table of a database file as a Qt table model and writes edits back to it,
 * each shown row tied to its rowid. open and close manage the model's own connection and empty the
 * view first; bind or bindQuery loads rows from a query whose first column is the rowid, and
 * refresh reruns the last query that succeeded. setData turns an edit into an UPDATE by rowid, or
 * into an INSERT when the edit is on the trailing new-row line, and reports a refused write
 * through writeFailed without changing what is shown.
 */
#include "RowidTableModel.h"

#include "common/NumberText.h"

namespace vesk {

RowidTableModel::RowidTableModel(QStringList columns, QStringList captions, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_captions(std::move(captions))
{
}

void RowidTableModel::open(const QString &databasePath)
{
    // Views drop the old file's rows before the connection moves, so no row index outlives the
    // file it came from.
    unbind();
    m_db.open(databasePath.trimmed());
}

void RowidTableModel::close()
{
    unbind();
    m_db.close();
}

void RowidTableModel::refresh()
{
    // The copies matter: bindQuery clears m_table before it queries, which would also empty an
    // argument that referred to the member.
    if (m_bound)
        bindQuery(QString(m_table), QString(m_select), QVariantList(m_selectValues));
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
    QStringList fields;
    for (const QString &column : m_columns)
        fields << Database::quoteIdentifier(column);
    // orderBy goes into the SQL unquoted, so the caller passes an expression. rowid comes first
    // because bindQuery takes it off each row.
    bindQuery(table, QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY %3")
                         .arg(fields.join(QStringLiteral(", ")), Database::quoteIdentifier(table), orderBy));
}

void RowidTableModel::bindQuery(const QString &table, const QString &select, const QVariantList &values)
{
    // One reset covers the clearing and the loading. If the query fails, the model is left unbound
    // with no rows, so rowCount is 0.
    beginResetModel();
    m_table.clear();
    m_bound = false;
    m_rowIds.clear();
    m_rows.clear();
    try {
        const Database::Rows rows = m_db.query(select, values);
        for (QVariantList row : rows.rows) {
            // Taking the rowid off keeps each stored row's indices equal to m_columns' indices.
            // Example: for columns {Name, Value}, the result {7, "a", 2} becomes rowid 7 and row
            // {"a", 2}.
            m_rowIds << row.takeFirst().toLongLong();
            m_rows << row;
        }
        // Set only after a successful query, so refresh reruns only a query that worked.
        m_table = table;
        m_select = select;
        m_selectValues = values;
        m_bound = true;
    } catch (const AppError &) {
        // A table that is gone (deleted outside the program) shows nothing.
        m_rowIds.clear();
        m_rows.clear();
    }
    endResetModel();
}

bool RowidTableModel::isWritten(int column) const
{
    // An empty set of written columns makes every column editable.
    return m_writtenColumns.isEmpty() ? column >= 0 && column < m_columns.size()
                                      : m_writtenColumns.contains(column);
}

QVariant RowidTableModel::storedValue(int row, int column) const
{
    // This check also returns Null for the new-row line, whose index equals m_rows.size(), so that
    // line shows empty.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).at(column);
}

int RowidTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_bound)
        return 0;
    return int(m_rows.size()) + (m_newRowLine ? 1 : 0);
}

int RowidTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RowidTableModel::displayText(int, const QVariant &stored) const
{
    if (stored.isNull())
        return {};
    // A Double is shown through num::CStr. Any other value is shown through toString, and Null is
    // shown as empty.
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

bool RowidTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0 ||
        section >= m_columns.size())
        return false;
    // Captions are padded so that any column can be given a caption, even past the captions first
    // supplied.
    while (m_captions.size() <= section)
        m_captions << QString();
    m_captions[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags RowidTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (!isWritten(index.column()))
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant RowidTableModel::entered(const QVariant &value)
{
    // Values that are not strings pass unchanged. Strings are trimmed, and blank text becomes
    // Null: "  " gives Null, and " 5 " gives "5".
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool RowidTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() || !isWritten(index.column()))
        return false;
    const int row = index.row();
    const bool adding = isNewRow(row);
    // A new row starts as one Null per column.
    const QVariantList before = adding ? QVariantList(m_columns.size()) : m_rows.at(row);
    const std::optional<QVariantList> after = edited(before, index.column(), value);
    if (!after)
        return false;
    // An edit that leaves an existing row as it was counts as done, and nothing is written.
    if (!adding && *after == before)
        return true;

    QStringList fields;
    for (const QString &column : m_columns)
        fields << Database::quoteIdentifier(column);
    const QString table = Database::quoteIdentifier(m_table);
    qint64 rowId = 0;
    try {
        if (adding) {
            // An insert writes every column, including those not editable. The new row's id comes
            // from the connection's last insert.
            m_db.execute(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, fields.join(QStringLiteral(", ")),
                         QStringList(m_columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                *after);
            rowId = m_db.lastInsertRowId();
        } else {
            // An update writes only the editable columns. For written {A, B} the statement is SET
            // "A" = ?, "B" = ? WHERE rowid = ?, bound to A, B and then the rowid.
            QStringList written;
            QVariantList values;
            for (int column = 0; column < m_columns.size(); ++column) {
                if (isWritten(column)) {
                    written << fields.at(column);
                    values << after->at(column);
                }
            }
            values << m_rowIds.at(row);
            m_db.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                             .arg(table, written.join(QStringLiteral(" = ?, "))),
                         values);
        }
    } catch (const AppError &error) {
        // The stored rows are untouched, so the view keeps showing what the file held.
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
    // The whole row is signalled as changed because the edit's result is compared and stored as a
    // whole row.
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return true;
}

} // namespace vesk
