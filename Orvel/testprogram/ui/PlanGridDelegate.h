#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"

#include <QStyledItemDelegate>

class QTableView;

namespace vesk {

class Dialogs;
class PlanRowsModel;

// The editing of a plan grid (limits or parameters): a line editor
// whose typed keys go through the model's key filter, or a drop-down of the
// list's texts for a list parameter; Tab, Shift+Tab and Enter move the way
// the model's rule says, and only after the edit was stored: a value the
// model refuses keeps the editor open. The name column is never the current
// one. The model's setData decides what is stored; the delegate only hands
// values to it.
class PlanGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Puts a delegate on `grid` for `model` (which the grid shows). The
    // model's notices about entered values are told to the operator, and so
    // is a write the database refuses (13070 and the engine's words); the
    // model and the file stay as they were.
    static PlanGridDelegate *attach(QTableView &grid, PlanRowsModel &model, Dialogs &dialogs,
                                    const CatalogueText &catalogue);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlanGridDelegate(QTableView &grid, PlanRowsModel &model);

    void skipNameColumn(const QModelIndex &current);
    // Tab, Shift+Tab, Enter and Return in the grid or an editor; false for other keys.
    bool moveKey(QKeyEvent &key, QWidget *editor);
    void moveFrom(const QModelIndex &index, int shift);
    static QVariant editorValue(QWidget *editor);

    QTableView &m_grid;
    PlanRowsModel &m_model;
    bool m_storing = false;
};

} // namespace vesk
