#include "PlanGridDelegate.h"

#include "Orvel/testprogram/data/DatabaseErrorBox.h"
#include "Orvel/testprogram/data/PlanRowsModel.h"
#include "common/Dialogs.h"
#include "common/EventWait.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace vesk {

namespace {

const char *const editedIndex = "veskEditedIndex";

QPersistentModelIndex indexOf(const QWidget *editor)
{
    return editor->property(editedIndex).value<QPersistentModelIndex>();
}

} // namespace

PlanGridDelegate *PlanGridDelegate::attach(QTableView &grid, PlanRowsModel &model, Dialogs &dialogs,
                                           const CatalogueText &catalogue)
{
    auto *delegate = new PlanGridDelegate(grid, model);
    QObject::connect(&model, &RowidTableModel::writeFailed, delegate,
                     [&dialogs, catalogue](const QString &description) {
                         DatabaseErrorBox::show(dialogs, catalogue, description, QStringLiteral("VeSK"));
                     });
    QObject::connect(&model, &PlanRowsModel::valueNotice, delegate,
                     [&dialogs](PlanRowsModel::Notice notice, const QString &text, const QString &caption) {
                         dialogs.messageBox(text, caption, Dialogs::Buttons::Ok,
                                            notice == PlanRowsModel::Notice::Refused
                                                ? Dialogs::Icon::Critical
                                                : Dialogs::Icon::Information);
                         // The window catches up before the edit goes on.
                         EventWait::processPendingEvents();
                     });
    grid.setItemDelegate(delegate);
    grid.installEventFilter(delegate);
    return delegate;
}

PlanGridDelegate::PlanGridDelegate(QTableView &grid, PlanRowsModel &model)
    : QStyledItemDelegate(&grid), m_grid(grid), m_model(model)
{
    // The grid's model is set before the delegate comes, and with it the
    // selection model that stays for the grid's lifetime.
    connect(m_grid.selectionModel(), &QItemSelectionModel::currentChanged, this,
            &PlanGridDelegate::skipNameColumn);
}

void PlanGridDelegate::skipNameColumn(const QModelIndex &current)
{
    // A cell of the name column hands the current cell on to the value.
    if (current.isValid() && current.column() == 0 && m_model.columnCount() > 1)
        m_grid.setCurrentIndex(m_model.index(current.row(), 1));
}

QWidget *PlanGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    const QList<ParmValueRules::ListEntry> entries = m_model.ValueList(index);
    if (!entries.isEmpty()) {
        auto *list = new QComboBox(parent);
        for (const ParmValueRules::ListEntry &entry : entries)
            list->addItem(entry.text, entry.code);
        editor = list;
    } else {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        editor = line;
    }
    editor->setProperty(editedIndex, QVariant::fromValue(QPersistentModelIndex(index)));
    return editor;
}

void PlanGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant stored = index.data(Qt::EditRole);
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
        list->setCurrentIndex(list->findData(stored.toString().trimmed()));
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // A limit shows as the grid shows it; a text as it is stored.
        line->setText(stored.typeId() == QMetaType::Double ? index.data(Qt::DisplayRole).toString()
                                                           : stored.toString());
    }
}

QVariant PlanGridDelegate::editorValue(QWidget *editor)
{
    if (auto *list = qobject_cast<QComboBox *>(editor))
        return list->currentIndex() < 0 ? QVariant(QString()) : list->currentData();
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    return {};
}

void PlanGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    // A list left without a choice keeps the stored value.
    if (auto *list = qobject_cast<QComboBox *>(editor); list && list->currentIndex() < 0)
        return;
    model->setData(index, editorValue(editor), Qt::EditRole);
}

void PlanGridDelegate::moveFrom(const QModelIndex &index, int shift)
{
    const GridKeys::Move move = m_model.TabKeyDown(GridKeys::TabKey, shift, index.column());
    int row = index.row();
    int column = move.column;
    if (move.key == GridKeys::UpKey) {
        row = std::max(0, row - 1);
    } else if (move.key == GridKeys::DownKey) {
        row = std::min(m_model.rowCount() - 1, row + 1);
    } else {
        // The grid's own Tab: the next (Shift: previous) cell that takes an entry in this row.
        const int step = shift == GridKeys::ShiftMask ? -1 : 1;
        for (int c = index.column() + step; c >= 0 && c < m_model.columnCount(); c += step) {
            if (!m_grid.isColumnHidden(c) && (m_model.flags(m_model.index(row, c)) & Qt::ItemIsEditable)) {
                column = c;
                break;
            }
        }
    }
    m_grid.setCurrentIndex(m_model.index(row, column));
}

bool PlanGridDelegate::moveKey(QKeyEvent &key, QWidget *editor)
{
    int shift = 0;
    switch (key.key()) {
    case Qt::Key_Backtab: shift = GridKeys::ShiftMask; break;
    case Qt::Key_Tab: shift = key.modifiers() == Qt::ShiftModifier ? GridKeys::ShiftMask : 0; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: break; // Enter is a Tab
    default: return false;
    }
    const QModelIndex index = editor ? QModelIndex(indexOf(editor)) : m_grid.currentIndex();
    if (!index.isValid())
        return true;
    if (editor) {
        // The move waits until the value is stored; a refused one keeps the editor.
        if (auto *list = qobject_cast<QComboBox *>(editor); !list || list->currentIndex() >= 0) {
            m_storing = true;
            const bool stored = m_model.setData(index, editorValue(editor), Qt::EditRole);
            m_storing = false;
            if (!stored) {
                editor->setFocus();
                return true;
            }
        }
        // The edit is over: the editor's focus loss as it closes is no second end.
        editor->removeEventFilter(this);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    moveFrom(index, shift);
    return true;
}

bool PlanGridDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The message about a refused value takes the focus from the editor; that
    // is no end of the edit.
    if (m_storing && event->type() == QEvent::FocusOut)
        return false;
    // The grid itself is watched for its move keys only. It is no editor, so
    // nothing else may reach the editors' handling below: Escape there would
    // ask the grid to close the grid as an editor of its own.
    if (watched == &m_grid)
        return event->type() == QEvent::KeyPress && moveKey(static_cast<QKeyEvent &>(*event), nullptr);
    if (event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(watched, event);
    auto &key = static_cast<QKeyEvent &>(*event);
    auto *editor = qobject_cast<QWidget *>(watched);
    if (moveKey(key, editor))
        return true;
    auto *line = qobject_cast<QLineEdit *>(editor);
    const QString typed = key.text();
    // Printable characters go through the model's filter; Escape, Backspace,
    // arrows and shortcuts (a paste is checked when it is stored) do not.
    if (line && typed.size() == 1 && typed.at(0).isPrint()) {
        const GridKeys::Typed filtered = m_model.KeyPress(indexOf(line), line->text(), typed.at(0));
        if (filtered.key.isNull())
            return true;
        if (filtered.text != line->text())
            line->setText(filtered.text);
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace vesk
