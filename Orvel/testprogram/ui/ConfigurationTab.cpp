#include "ConfigurationTab.h"

#include <QKeyEvent>

namespace vesk {

namespace {

// Which frame each category shows.
struct CategoryFrame {
    int category;
    QGroupBox *Ui::ConfigurationTab::*frame;
};
constexpr CategoryFrame categoryFrames[] = {
    {11001, &Ui::ConfigurationTab::fraConfPrinter},      {11002, &Ui::ConfigurationTab::fraConfRunCond},
    {11003, &Ui::ConfigurationTab::fraConfPhoneModels},  {11004, &Ui::ConfigurationTab::fraConfInstCont},
    {11007, &Ui::ConfigurationTab::fraConfTabsSel},      {11005, &Ui::ConfigurationTab::fraConfResultsInfo},
    {11006, &Ui::ConfigurationTab::fraConfDatabaseCont}, {11008, &Ui::ConfigurationTab::fraConfFailureCodes},
};

// Two boxes of which at most one is ticked: ticking one clears the other.
void excludeEachOther(QCheckBox *first, QCheckBox *second)
{
    const auto clearOther = [](QCheckBox *other) {
        return [other](int state) {
            if (state != Qt::Unchecked)
                other->setCheckState(Qt::Unchecked);
        };
    };
    QObject::connect(first, &QCheckBox::stateChanged, first, clearOther(second));
    QObject::connect(second, &QCheckBox::stateChanged, second, clearOther(first));
}

} // namespace

ConfigurationTab::ConfigurationTab(QWidget *parent) : QWidget(parent)
{
    m_ui.setupUi(this);
    excludeEachOther(m_ui.chkConfPrintResults, m_ui.chkConfPrintSummary);
    excludeEachOther(m_ui.chkConfSingleStep, m_ui.chkConfStopOnFail);
    connect(m_ui.lstConfigs, &QListWidget::currentRowChanged, this, &ConfigurationTab::ShowConfigGroup);
    // The link lists are picked from, never typed into.
    for (QComboBox *combo : {m_ui.cmbConfOmbusPort, m_ui.cmbConfInstAddr, m_ui.cmbConfSerBaud,
                             m_ui.cmbConfSerFlow, m_ui.cmbConfSerPort})
        combo->installEventFilter(this);
    m_ui.txtConfSaveMax->installEventFilter(this);
}

bool ConfigurationTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui.txtConfSaveMax) {
        if (event->type() == QEvent::FocusOut) {
            // Only a move to another control leaves the box: a menu, a
            // message box or another program taking the focus does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                emit saveMaxLeft();
        } else if (event->type() == QEvent::KeyPress) {
            // Digits and Backspace only; keys that type nothing (arrows, Tab) pass.
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
            if (!text.isEmpty() && !digit && key->key() != Qt::Key_Backspace)
                return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // A typed character would pick an entry by its first letter.
        if (!static_cast<QKeyEvent *>(event)->text().isEmpty())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ConfigurationTab::setCategories(const QList<int> &categoryIds, const CatalogueText &catalogue)
{
    QListWidget *list = m_ui.lstConfigs;
    const QSignalBlocker quiet(list);
    list->clear();
    for (int id : categoryIds) {
        auto *item = new QListWidgetItem(catalogue(id), list);
        item->setData(Qt::UserRole, id);
    }
    list->setCurrentRow(-1);
}

void ConfigurationTab::ShowConfigGroup()
{
    for (QGroupBox *frame :
         {m_ui.fraConfTabsSel, m_ui.fraConfPrinter, m_ui.fraConfPhoneModels, m_ui.fraConfInstCont,
          m_ui.fraConfRunCond, m_ui.fraConfResultsInfo, m_ui.fraConfDatabaseCont, m_ui.fraConfFailureCodes})
        frame->setVisible(false);
    const QListWidgetItem *selected = m_ui.lstConfigs->currentItem();
    if (!selected)
        return;
    const QVariant id = selected->data(Qt::UserRole);
    for (const CategoryFrame &entry : categoryFrames) {
        if (id.isValid() && id.toInt() == entry.category) {
            (m_ui.*entry.frame)->setVisible(true);
            return;
        }
    }
}

LinkSettings::Option ConfigurationTab::chosenLink() const
{
    using Option = LinkSettings::Option;
    if (m_ui.optContOmbus->isChecked())
        return Option::Ombus;
    if (m_ui.optContSerial->isChecked())
        return Option::Serial;
    if (m_ui.optContPlinket->isChecked())
        return Option::Plinket;
    return Option::None;
}

LinkSettings::Panel ConfigurationTab::linkPanel(const QString &instType) const
{
    LinkSettings::Panel panel;
    panel.baudText = m_ui.cmbConfSerBaud->currentText();
    panel.flowText = m_ui.cmbConfSerFlow->currentText();
    panel.addressText = m_ui.cmbConfInstAddr->currentText();
    panel.serialPortText = m_ui.cmbConfSerPort->currentText();
    panel.serialPortDevice = m_ui.cmbConfSerPort->currentData().toString();
    panel.ombusPortText = m_ui.cmbConfOmbusPort->currentText();
    panel.debug = m_ui.chkConfOmbusDebug->checkState() != Qt::Unchecked;
    panel.instType = instType;
    return panel;
}

void ConfigurationTab::showLinkFields(const LinkSettings::Fields &fields, const CatalogueText &catalogue)
{
    m_ui.lblConfOmbusPort->setText(catalogue(fields.portCaption));
    m_ui.cmbConfOmbusPort->setVisible(fields.ombusPortShown);
    m_ui.cmbConfSerPort->setVisible(!fields.ombusPortShown);
    const QList<QWidget *> lineFields{m_ui.cmbConfSerBaud, m_ui.cmbConfSerFlow, m_ui.lblConfSerBaud,
                                      m_ui.lblConfSerFlow};
    for (QWidget *field : lineFields)
        field->setEnabled(fields.baudFlowEnabled);
    m_ui.lblConfInstAddr->setVisible(fields.addressShown);
    m_ui.cmbConfInstAddr->setVisible(fields.addressShown);
}

void ConfigurationTab::setSerialPorts(const QList<LinkSettings::PortEntry> &entries)
{
    QComboBox *ports = m_ui.cmbConfSerPort;
    const int position = ports->currentIndex();
    const QSignalBlocker quiet(ports);
    ports->clear();
    for (const auto &entry : entries)
        ports->addItem(entry.text, entry.device);
    ports->setCurrentIndex(position < ports->count() ? position : -1);
}

} // namespace vesk
