#include "CustomerInfoBinder.h"

#include "CustomerInfoRules.h"
#include "ui_RunTestPlanTab.h"

#include "Orvel/testprogram/run/TitleBox.h"
#include "Orvel/testprogram/run/widgets/frmInfo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace vesk {

namespace {
constexpr int ViewResultsCaption = 10441;
constexpr int ViewCustomerCaption = 10442;
} // namespace

CustomerInfoBinder::CustomerInfoBinder(Parts parts, QObject *parent)
    : QObject(parent), m_parts(parts), m_resultInformation(parts.resultsInfoDb, parts.catalogue)
{
    auto &run = m_parts.run;
    for (QWidget *field : fields())
        field->installEventFilter(this);
    connect(run.cmdClearCustInfo, &QPushButton::clicked, this, [this] { cmdClearCustInfo_Click(); });
    connect(run.cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(run.lvwResults, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        lvwResults_ItemClick(index.siblingAtColumn(0).data().toString());
    });
}

// In the order Enter walks them: the layout's tab order.
QList<QWidget *> CustomerInfoBinder::fields() const
{
    auto &run = m_parts.run;
    return {run.txtCustInfo_1, run.txtCustInfo_2, run.txtCustInfo_3, run.txtCustInfo_4, run.txtCustInfo_5,
            run.txtCustInfo_6, run.txtCustInfo_7, run.txtCustInfo_8, run.txtCustInfo_9, run.txtCustInfo_10,
            run.mebCustInfo_1, run.mebCustInfo_2, run.cmbCustInfo_1, run.cmbCustInfo_2};
}

bool CustomerInfoBinder::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QWidget *>(watched);
    if (!field)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Enter moves on as a Tab keystroke, once this key is done with; an
        // editable list must not take the entry in by itself, the state rule
        // decides that on leaving.
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
        return true;
    }
    case QEvent::FocusIn:
        // After the click that gave the focus has placed the cursor.
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        // A field without a hint leaves the panel as it is (the last run's
        // end title stays).
        m_hintShown = !field->toolTip().isEmpty();
        if (m_hintShown)
            m_parts.statusTitle.Title(field->toolTip());
        return false;
    case QEvent::FocusOut:
        if (m_hintShown)
            m_parts.statusTitle.Clear();
        m_hintShown = false;
        if (field == m_parts.run.cmbCustInfo_1)
            stateField_LostFocus();
        return false;
    default: return false;
    }
}

void CustomerInfoBinder::stateField_LostFocus()
{
    QComboBox *state = m_parts.run.cmbCustInfo_1;
    enterState(*state, state->currentText());
}

void CustomerInfoBinder::enterState(QComboBox &state, const QString &typed)
{
    QStringList items;
    for (int i = 0; i < state.count(); ++i)
        items.append(state.itemText(i));
    const auto entry = CustomerInfoRules::StateEntry(typed, items);
    if (!entry)
        return;
    if (entry->insertAtTop)
        state.insertItem(0, entry->text);
    state.setEditText(entry->text);
}

void CustomerInfoBinder::cmdClearCustInfo_Click()
{
    auto &run = m_parts.run;
    // Store and operator (fields 9 and 10) belong to the station, not the customer.
    for (QLineEdit *field : {run.txtCustInfo_1, run.txtCustInfo_2, run.txtCustInfo_3, run.txtCustInfo_4,
                             run.txtCustInfo_5, run.txtCustInfo_6, run.txtCustInfo_7, run.txtCustInfo_8})
        field->clear();
    // A masked field without text shows the mask's empty text.
    run.mebCustInfo_1->clear();
    run.mebCustInfo_2->clear();
    run.cmbCustInfo_1->setCurrentIndex(-1);
    run.cmbCustInfo_2->setCurrentIndex(-1);
}

void CustomerInfoBinder::cmdView_Click()
{
    auto &run = m_parts.run;
    const bool showCustomer = run.cmdView->text() == m_parts.catalogue(ViewCustomerCaption);
    run.cmdView->setText(m_parts.catalogue(showCustomer ? ViewResultsCaption : ViewCustomerCaption));
    run.fraUserInfo->setVisible(showCustomer);
    run.fraCustCntl->setVisible(showCustomer);
    run.lvwResults->setVisible(!showCustomer);
    run.picConnections->hide();
}

void CustomerInfoBinder::lvwResults_ItemClick(const QString &lineText)
{
    m_resultInformation.lvwResults_ItemClick(lineText, m_parts.resultsInfoFeature->isChecked(),
                                             !m_parts.run.cmdStartTest->isHidden(),
                                             [this](const QString &title, const QString &info) {
                                                 m_parts.infoWindow.showResultInformation(title, info);
                                             });
}

} // namespace vesk
