#pragma once

#include "Orvel/testprogram/data/RunResultsSource.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QStringList>

namespace vesk {

// The results list's lines as a table of five text columns with a small icon
// in the first. Lines are added at the end one at a time, which tells a view
// of exactly one new row: the rows it already holds are never laid out again,
// so a line costs the same at the end of a long run as at its start.
class ResultsTableModel : public QAbstractTableModel {
public:
    static constexpr int ColumnCount = 5;

    explicit ResultsTableModel(QObject *parent = nullptr);

    void append(const ResultLine &line, const QIcon &icon);
    void clearLines();
    const ResultLine &line(int row) const { return m_lines.at(row).line; }
    int lineCount() const { return int(m_lines.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The column captions; the caption loader sets them through setHeaderData.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    struct Row {
        ResultLine line;
        QIcon icon;
    };
    QList<Row> m_lines;
    QStringList m_headings;
};

} // namespace vesk
