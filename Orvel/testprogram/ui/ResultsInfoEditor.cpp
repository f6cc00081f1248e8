/*
 * Edits the Customer Information of the Results Info table: a list of Test Titles and a text
 * editor for the chosen row. Refresh loads the titles with each row's rowid in the item; a click
 * loads that row's information and enables the editor; the editor losing focus writes the text
 * back when it was edited. Each database call runs through reportErrors, which shows an AppError
 * in a message box instead of letting it leave the event handler.
 */
#include "ResultsInfoEditor.h"

#include "Orvel/testprogram/data/Database.h"
#include "common/AppError.h"
#include "common/Dialogs.h"

#include <QEvent>
#include <QListView>
#include <QStandardItemModel>
#include <QTextEdit>

namespace vesk {

namespace {
// Each item keeps its rowid here, so two rows with the same title still point to different
// records.
constexpr int RowIdRole = Qt::UserRole;
} // namespace

ResultsInfoEditor::ResultsInfoEditor(Database &resultsInfoDb, Dialogs &dialogs, QListView *titles,
                                     QTextEdit *information, QObject *parent)
    : QObject(parent), m_db(resultsInfoDb), m_dialogs(dialogs), m_titles(titles), m_information(information),
      m_model(new QStandardItemModel(this))
{
    m_titles->setModel(m_model);
    // Titles cannot be edited in the list.
    m_titles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_information->setAcceptRichText(false);
    // Stays disabled until a title is chosen.
    m_information->setEnabled(false);
    m_information->installEventFilter(this);
    connect(m_titles, &QListView::clicked, this, [this](const QModelIndex &index) {
        // The row number is taken now; the model's item for it is looked up when the click is
        // handled.
        reportErrors([this, row = index.row()] { dblstResults_Click(row); });
    });
}

// The editor runs from clicks and focus changes: no error may leave it.
void ResultsInfoEditor::reportErrors(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &error) {
        m_dialogs.messageBox(error.description(), QStringLiteral("VeSK"), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Exclamation);
    }
}

void ResultsInfoEditor::Refresh()
{
    m_model->clear();
    // No row is current until a title is clicked again.
    m_currentRow = QVariant();
    m_information->clear();
    m_information->setEnabled(false);
    reportErrors([this] {
        const Database::Rows rows = m_db.query(
            QStringLiteral("SELECT rowid, \"Test Title\" FROM \"Results Info\" ORDER BY \"Test Title\""));
        for (const auto &row : rows.rows) {
            auto *item = new QStandardItem(row.at(1).toString());
            item->setData(row.at(0), RowIdRole);
            m_model->appendRow(item);
        }
    });
}

void ResultsInfoEditor::dblstResults_Click(int row)
{
    const QStandardItem *item = m_model->item(row);
    // A row with no item in the model is ignored.
    if (!item)
        return;
    m_currentRow = item->data(RowIdRole);
    const QVariant info =
        m_db.scalar(QStringLiteral("SELECT \"Customer Information\" FROM \"Results Info\" WHERE rowid = ?"),
                    {m_currentRow});
    // A Null field becomes empty text.
    m_information->setPlainText(info.toString());
    // The loaded text is not counted as an edit, so only typing makes the next focus-out write.
    m_information->document()->setModified(false);
    m_information->setEnabled(true);
}

void ResultsInfoEditor::lstResultsInfo_LostFocus()
{
    // Nothing is written without a chosen row or with untouched text.
    if (!m_currentRow.isValid() || !m_information->document()->isModified())
        return;
    m_db.execute(QStringLiteral("UPDATE \"Results Info\" SET \"Customer Information\" = ? WHERE rowid = ?"),
                 {m_information->toPlainText(), m_currentRow});
    // Marked unchanged after writing, so the next focus-out writes again only after a new edit.
    m_information->document()->setModified(false);
}

bool ResultsInfoEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_information && event->type() == QEvent::FocusOut)
        reportErrors([this] { lstResultsInfo_LostFocus(); });
    // Always false: the editor still gets its own focus-out.
    return false;
}

} // namespace vesk
