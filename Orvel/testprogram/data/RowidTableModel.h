#pragma once

#include "Database.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <optional>

namespace vesk {

// A table model over the rows of one database table, read and written by
// rowid (the path-loss and phone-model tables have no key). The model holds
// its own connection, as each grid's data control did. Below the stored rows
// it shows one empty line for a new row; editing a cell of that line adds the
// row.
//
// setData() is the one gate of what is stored: the subclass decides in
// edited() what the whole row becomes, or refuses the value; a refused value
// or a failed write leaves the table and the model as they were.
class RowidTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    RowidTableModel(QStringList columns, QStringList captions, QObject *parent = nullptr);

    // Opens the model's own connection to a database file; open() on an open
    // model reopens it.
    void open(const QString &databasePath);
    // Closes the connection; the model is empty until it is bound again.
    void close();
    // Reads the bound rows again from the file (a pending edit is dropped);
    // nothing when no table is bound.
    void refresh();
    Database &database() { return m_db; }

    // The table shown; empty when none is bound.
    QString table() const { return m_table; }
    bool isNewRow(int row) const { return m_bound && m_newRowLine && row == m_rows.size(); }
    // The stored value of a cell (a null QVariant for Null and the new line).
    QVariant storedValue(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The caption loader puts the catalogue's column captions in place.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A write the engine refused; the edit was not stored.
    void writeFailed(const QString &description);

protected:
    // Shows the rows of `table` (a name already checked against the file's
    // lists) in the order of `orderBy` (quoted column names). A table that
    // cannot be read leaves the model empty.
    void bind(const QString &table, const QString &orderBy);
    // Shows the rows that `select` yields: rowid of `table` first, then one
    // field per column of the model, in order; `values` are bound to its
    // placeholders. Edits are written back to `table` by rowid.
    void bindQuery(const QString &table, const QString &select, const QVariantList &values = {});
    void unbind();

    // Whether an empty line for a new row follows the stored rows (it does
    // unless a subclass says otherwise).
    void setNewRowLine(bool shown) { m_newRowLine = shown; }
    // The columns that are written back and can be edited (all by default);
    // the others only show what the query read.
    void setWrittenColumns(QList<int> columns) { m_writtenColumns = std::move(columns); }
    bool isWritten(int column) const;

    // The row as it is to be stored after `value` was entered in `column`, or
    // nothing when the value is refused. `row` holds the stored values (all
    // Null for the new line).
    virtual std::optional<QVariantList> edited(QVariantList row, int column, const QVariant &value) = 0;
    // The text a cell shows for its stored value.
    virtual QString displayText(int column, const QVariant &stored) const;

    // A value as the operator entered it: a text trimmed, or the value itself;
    // a null QVariant for an empty entry.
    static QVariant entered(const QVariant &value);

private:
    Database m_db;
    QStringList m_columns;
    QStringList m_captions;
    QString m_table;
    QString m_select;
    QVariantList m_selectValues;
    bool m_bound = false;
    bool m_newRowLine = true;
    QList<int> m_writtenColumns;
    QList<qint64> m_rowIds;
    QList<QVariantList> m_rows;
};

} // namespace vesk
