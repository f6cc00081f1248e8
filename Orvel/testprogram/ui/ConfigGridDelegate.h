#pragma once

#include "Orvel/testprogram/data/GridKeys.h"

#include <QList>
#include <QPair>
#include <QStyledItemDelegate>
#include <functional>

class QTableView;

namespace vesk {

// The editing of the path-loss and phone-model grids: a drop-down for a
// column whose values come from a list (the channel standard, the path), a
// line editor elsewhere whose typed characters go through the model's key
// rule. What is stored is decided by the model's setData; a refused value
// leaves the cell as it was. Tab moves through the cells and wraps to the
// next row (Shift+Tab to the row above), as the grid's own navigation does.
class ConfigGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // A character typed into `column` of a cell holding `text`.
    using KeyRule = std::function<GridKeys::Typed(int column, const QString &text, QChar key)>;
    // The choices of a list column as (stored value, text shown); empty for a
    // typed column.
    using ValueList = std::function<QList<QPair<QVariant, QString>>(int column)>;

    ConfigGridDelegate(QTableView &grid, KeyRule keyRule, ValueList valueList);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyRule m_keyRule;
    ValueList m_valueList;
};

} // namespace vesk
