/*
 * Binds the Report tab's seventeen search combo boxes, its phone field and its advanced formula
 * editor to a QueryFields value. Each command that changes the search reads the controls into a
 * QueryFields with fromControls, lets QueryFields apply its rules, and writes the result back with
 * toControls, so the rules live in QueryFields and this class only copies values. One event filter
 * serves every field: Enter becomes Tab, gaining focus shows the field's catalogue hint in the
 * status title, and leaving the state field runs the state rule. The option buttons enable the
 * results list and switch between the normal and advanced frames.
 */
#include "QueryFieldsBinder.h"

#include "ReportTab.h"

#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/run/TitleBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

namespace vesk {

namespace {
// Catalogue id of the phone field's hint; the combo fields get theirs from QueryFields::hintId.
constexpr int PhoneHint = 13499;
// Dynamic property holding each combo's 1-based field number, so the event filter can tell which
// field an event came from without searching m_fields.
constexpr const char *FieldIndex = "queryFieldIndex";

// The combo's drop-down rows in order, which QueryFields treats as the field's history; an empty
// combo gives an empty list.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int row = 0; row < combo->count(); ++row)
        items << combo->itemText(row);
    return items;
}

bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // The main Return key and the keypad Enter both count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

QueryFieldsBinder::QueryFieldsBinder(ReportTab &tab, QTabWidget &tabs, TitleBox &status, DefPublics &publics,
                                     std::function<QString()> phoneEmptyText, QObject *parent)
    : QObject(parent), m_tab(tab), m_tabs(tabs), m_status(status), m_publics(publics),
      m_phoneEmptyText(std::move(phoneEmptyText))
{
    auto &ui = m_tab.controls();
    // The order matters: position i-1 holds field i, and field() indexes by that.
    m_fields = {ui.cmbQueryInfo_1,  ui.cmbQueryInfo_2,  ui.cmbQueryInfo_3,  ui.cmbQueryInfo_4,
                ui.cmbQueryInfo_5,  ui.cmbQueryInfo_6,  ui.cmbQueryInfo_7,  ui.cmbQueryInfo_8,
                ui.cmbQueryInfo_9,  ui.cmbQueryInfo_10, ui.cmbQueryInfo_11, ui.cmbQueryInfo_12,
                ui.cmbQueryInfo_13, ui.cmbQueryInfo_14, ui.cmbQueryInfo_15, ui.cmbQueryInfo_16,
                ui.cmbQueryInfo_17};
    Q_ASSERT(m_fields.size() == QueryFields::FieldCount);
    // Field numbers run from 1, as QueryFields' setText, history and hintId expect.
    for (int i = 1; i <= QueryFields::FieldCount; ++i) {
        QComboBox *combo = field(i);
        combo->setProperty(FieldIndex, i);
        combo->installEventFilter(this);
        // A quote could end a formula's quoted value early, so it never stays in a field.
        connect(combo, &QComboBox::editTextChanged, this, [combo](const QString &text) {
            // Setting the edit text raises editTextChanged again; that second call stops once
            // ReplaceQuotes leaves the text unchanged.
            const QString replaced = QueryFields::ReplaceQuotes(text);
            if (replaced != text)
                combo->setEditText(replaced);
        });
    }
    // The phone field shares the filter but carries no FieldIndex property; eventFilter tells it
    // apart by pointer.
    ui.mebQueryInfo_1->installEventFilter(this);
    // The advanced search's pick lists, as the formula rules know them.
    ui.lstCondTable->addItems(QueryFields::conditionTableItems());
    ui.lstResultsTable->addItems(QueryFields::resultsTableItems());
    ui.lstConstraints->addItems(QueryFields::constraintItems());
    ui.lstQueryExample->addItems(QueryFields::queryExamples());

    connect(ui.optReportType_1, &QRadioButton::toggled, this,
            [this] { m_tab.controls().lstResultsTable->setEnabled(!summarySelected()); });
    // Set once by hand, because toggled fires only when the choice changes.
    ui.lstResultsTable->setEnabled(!summarySelected());
    connect(ui.optSearchType_1, &QRadioButton::toggled, this, [this] { showSearchType(); });
    // Shows the right frame for the search type checked at start.
    showSearchType();

    connect(ui.cmdClearAll, &QPushButton::clicked, this, [this] { cmdClearAll_Click(); });
    // A double click inserts the list's current item into the formula text at the caret.
    for (QListWidget *list : {ui.lstQueryExample, ui.lstCondTable, ui.lstConstraints, ui.lstResultsTable})
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { insertAdvSearchItem(list); });
}

// Takes a 1-based number; 0 or a number above FieldCount is out of range.
QComboBox *QueryFieldsBinder::field(int index) const { return m_fields[index - 1]; }

bool QueryFieldsBinder::summarySelected() const { return m_tab.controls().optReportType_1->isChecked(); }

void QueryFieldsBinder::showSearchType()
{
    auto &ui = m_tab.controls();
    const bool normal = ui.optSearchType_1->isChecked();
    ui.fraNormalSearch->setVisible(normal);
    ui.fraAdvanceSearch->setVisible(!normal);
}

QueryFields QueryFieldsBinder::fromControls() const
{
    auto &ui = m_tab.controls();
    QueryFields fields;
    for (int i = 1; i <= QueryFields::FieldCount; ++i) {
        const QComboBox *combo = field(i);
        fields.setText(i, combo->currentText());
        fields.setHistory(i, itemsOf(combo));
    }
    // The text as shown, compared later with phoneEmptyText to tell an untouched field from a
    // typed number.
    fields.phoneText = ui.mebQueryInfo_1->displayText();
    fields.phoneEmptyText = m_phoneEmptyText();
    fields.advancedText = ui.txtAdvSearch->toPlainText();
    fields.advancedSelected = ui.optSearchType_2->isChecked();
    // The frame's own flag: the advanced search counts while it is offered,
    // whether or not the window is on screen at the moment.
    fields.searchTypeVisible = !ui.fraSearchType->isHidden();
    // Whether the Report tab is the page the tab widget shows now.
    fields.reportTabCurrent = m_tabs.currentWidget() == &m_tab;
    return fields;
}

void QueryFieldsBinder::toControls(const QueryFields &fields, bool withHistories)
{
    auto &ui = m_tab.controls();
    for (int i = 1; i <= QueryFields::FieldCount; ++i) {
        QComboBox *combo = field(i);
        // The list is rebuilt only when it differs; signals are blocked so the clear and refill
        // raise no editTextChanged, and index -1 leaves no row chosen before the edit text is set
        // below.
        if (withHistories && itemsOf(combo) != fields.history(i)) {
            const QSignalBlocker quiet(combo);
            combo->clear();
            combo->addItems(fields.history(i));
            combo->setCurrentIndex(-1);
        }
        // Only a changed text is written, so an unchanged field gets no extra editTextChanged.
        if (combo->currentText() != fields.text(i))
            combo->setEditText(fields.text(i));
    }
    // A phone equal to the empty text (blanks ignored) is cleared, so the field shows as empty
    // rather than holding the placeholder as a value.
    if (fields.phoneText.trimmed() == fields.phoneEmptyText.trimmed())
        ui.mebQueryInfo_1->clear();
    else
        ui.mebQueryInfo_1->setText(fields.phoneText);
    if (ui.txtAdvSearch->toPlainText() != fields.advancedText)
        ui.txtAdvSearch->setPlainText(fields.advancedText);
}

// Histories are written back because building the formula records the values used in them; the
// last record is handed to QueryFields for the formula.
QueryFields::Formula QueryFieldsBinder::BuildSelectionFormula(bool byRun)
{
    QueryFields fields = fromControls();
    const QueryFields::Formula formula = fields.BuildSelectionFormula(byRun, m_publics.LastRecord);
    toControls(fields, true);
    return formula;
}

void QueryFieldsBinder::CopyCustToQuery(const QString &firstName, const QString &lastName,
                                        const QString &phone)
{
    QueryFields fields = fromControls();
    fields.CopyCustToQuery(firstName, lastName, phone);
    // Histories are left as they are; only texts change here.
    toControls(fields, false);
}

void QueryFieldsBinder::cmdClearAll_Click()
{
    QueryFields fields = fromControls();
    fields.ClearAll();
    // Only the texts are cleared; the drop-down histories stay.
    toControls(fields, false);
}

void QueryFieldsBinder::insertAdvSearchItem(QListWidget *list)
{
    // Nothing is chosen in the list, so nothing is inserted.
    const QListWidgetItem *item = list->currentItem();
    if (!item)
        return;
    QPlainTextEdit *edit = m_tab.controls().txtAdvSearch;
    QTextCursor cursor = edit->textCursor();
    // The selection's start and length go in, so selected text is replaced by the item; with no
    // selection the length is 0 and the item is inserted at the caret.
    const auto inserted =
        QueryFields::InsertAdvSearchItem(edit->toPlainText(), cursor.selectionStart(),
                                         cursor.selectionEnd() - cursor.selectionStart(), item->text());
    edit->setPlainText(inserted.text);
    // setPlainText resets the cursor, so a fresh one is taken before placing the caret where
    // QueryFields says.
    cursor = edit->textCursor();
    cursor.setPosition(inserted.caret);
    edit->setTextCursor(cursor);
    edit->setFocus();
}

// Returns true only for Enter; every other event still reaches the widget.
bool QueryFieldsBinder::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    const bool phone = widget == m_tab.controls().mebQueryInfo_1;
    if (isEnter(event)) {
        // Enter moves on to the next field, as Tab does.
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        if (phone) {
            m_status.Title(m_publics.Catalogue(PhoneHint));
            // After the click that brought the focus has placed the caret.
            QTimer::singleShot(0, widget, [edit = m_tab.controls().mebQueryInfo_1] { edit->selectAll(); });
        } else {
            // The field number read from FieldIndex chooses the hint.
            m_status.Title(m_publics.Catalogue(QueryFields::hintId(widget->property(FieldIndex).toInt())));
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Any field losing focus clears the status title.
        m_status.Clear();
        // Only the state field has a leaving rule; its result may change histories, so they are
        // written back too.
        if (!phone && widget->property(FieldIndex).toInt() == QueryFields::StateField) {
            QueryFields fields = fromControls();
            fields.StateLostFocus();
            toControls(fields, true);
        }
    }
    return false;
}

} // namespace vesk
