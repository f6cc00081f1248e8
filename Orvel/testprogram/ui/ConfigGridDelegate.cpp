/*
 * Edits grid cells with a combo box when the ValueList callback gives choices for the column, and
 * with a frameless line edit otherwise. The column is stored on the editor as a dynamic property,
 * so eventFilter, which only sees the widget, can pass it to the KeyRule callback. setEditorData
 * selects the choice that NameRule::same finds equal to the stored value, and setModelData hands
 * the edit to the model's setData. The constructor makes itself the grid's delegate and turns on
 * Tab navigation.
 */
#include "ConfigGridDelegate.h"

#include "Orvel/testprogram/data/NameRule.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace vesk {

namespace {

const char *const editedColumn = "veskEditedColumn";

} // namespace

ConfigGridDelegate::ConfigGridDelegate(QTableView &grid, KeyRule keyRule, ValueList valueList)
    : QStyledItemDelegate(&grid), m_keyRule(std::move(keyRule)), m_valueList(std::move(valueList))
{
    // The grid is the delegate's QObject parent, so the grid deletes it.
    grid.setItemDelegate(this);
    grid.setTabKeyNavigation(true);
}

QWidget *ConfigGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    // The callback is asked again for each new editor, so a column's choices can change between
    // edits.
    const QList<QPair<QVariant, QString>> choices = m_valueList(index.column());
    if (!choices.isEmpty()) {
        auto *list = new QComboBox(parent);
        for (const auto &[value, shown] : choices)
            list->addItem(shown, value);
        editor = list;
    } else {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        editor = line;
    }
    editor->setProperty(editedColumn, index.column());
    return editor;
}

void ConfigGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant stored = index.data(Qt::EditRole);
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
        // With a null value or no match, -1 leaves the list without a choice; if several items
        // match, the last one wins.
        int chosen = -1;
        for (int i = 0; i < list->count() && !stored.isNull(); ++i) {
            if (NameRule::same(list->itemData(i).toString(), stored.toString()))
                chosen = i;
        }
        list->setCurrentIndex(chosen);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // A loss shows as the grid shows it; a name or channel as stored.
        line->setText(stored.typeId() == QMetaType::Double ? index.data(Qt::DisplayRole).toString()
                                                           : stored.toString());
    }
}

void ConfigGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
        // A list left without a choice keeps the stored value.
        if (list->currentIndex() >= 0)
            model->setData(index, list->currentData(), Qt::EditRole);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // The text goes in as a string even for a loss column; converting or refusing it is up to
        // the model.
        model->setData(index, line->text(), Qt::EditRole);
    }
}

bool ConfigGridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    auto *line = qobject_cast<QLineEdit *>(watched);
    if (line && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Printable characters go through the column's rule; editing keys,
        // Tab and Enter keep their usual meaning (a paste is checked when stored).
        if (typed.size() == 1 && typed.at(0).isPrint()) {
            // The rule gets the column, the current text and the typed character. It may rewrite
            // the text itself; a null key in its answer swallows the keystroke, so the editor
            // inserts nothing.
            const GridKeys::Typed filtered =
                m_keyRule(line->property(editedColumn).toInt(), line->text(), typed.at(0));
            if (filtered.text != line->text())
                line->setText(filtered.text);
            if (filtered.key.isNull())
                return true;
        }
    }
    // Other keys and other events get the base handling, which commits on Tab and Enter and closes
    // on Escape.
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace vesk
