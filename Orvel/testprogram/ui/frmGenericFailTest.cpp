#include "frmGenericFailTest.h"

#include "ui_frmGenericFailTest.h"

#include "Orvel/testprogram/data/FailureCodes.h"
#include "Orvel/testprogram/run/CatalogueFont.h"

namespace vesk {

namespace {
constexpr int WindowCaption = 20801;
constexpr int CancelCaption = 20802;
constexpr int DoneCaption = 20803;
constexpr int FirstInfoLabel = 20804;
constexpr int IntermittentCaption = 20808;
constexpr int EsnToolTip = 20809;
constexpr int NoneText = 20810;
constexpr int CatalogueFontSize = 9;
} // namespace

frmGenericFailTest::frmGenericFailTest(Database &failureCodesDb, GenericFailRunState state, Dialogs &dialogs,
                                       CatalogueText catalogue, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmGenericFailTest>()), m_failureCodesDb(failureCodesDb),
      m_dialogs(dialogs), m_catalogue(catalogue), m_record(std::move(state), dialogs, catalogue)
{
    m_ui->setupUi(this);
    connect(m_ui->cmdFailureAdd, &QAbstractButton::clicked, this, [this] {
        if (m_ui->lstAvailFailureCodes->currentItem() &&
            m_ui->lstAvailFailureCodes->currentItem()->isSelected())
            AddFailureCode();
    });
    connect(m_ui->lstAvailFailureCodes, &QListWidget::itemDoubleClicked, this, [this] { AddFailureCode(); });
    connect(m_ui->cmdFailureRemove, &QAbstractButton::clicked, this, [this] { removeSelectedCode(); });
    connect(m_ui->lstSelectedFailureCodes, &QListWidget::itemDoubleClicked, this,
            [this] { removeSelectedCode(); });
    connect(m_ui->cmdDone, &QAbstractButton::clicked, this, [this] { cmdDone_Click(); });
    connect(m_ui->cmdCancel, &QAbstractButton::clicked, this, [this] { reject(); });
}

frmGenericFailTest::~frmGenericFailTest() = default;

void frmGenericFailTest::Form_Load()
{
    FailureCodes codes(m_failureCodesDb, m_dialogs, m_catalogue);
    const QStringList entries = GenericFailRecord::codeEntries(codes.LoadFailureCodes());
    m_ui->lstAvailFailureCodes->clear();
    m_ui->lstAvailFailureCodes->addItems(entries);
    // Each showing starts a new record.
    m_ui->lstSelectedFailureCodes->clear();
    m_ui->txtPhoneESN->clear();
    m_ui->chkIntermittent->setChecked(false);
    LoadResStrings();
}

void frmGenericFailTest::LoadResStrings()
{
    setWindowTitle(m_catalogue(WindowCaption));
    m_ui->cmdCancel->setText(m_catalogue(CancelCaption));
    m_ui->cmdDone->setText(m_catalogue(DoneCaption));
    const QList<QLabel *> infoLabels{m_ui->lblGenericFailureInfo_0, m_ui->lblGenericFailureInfo_1,
                                     m_ui->lblGenericFailureInfo_2, m_ui->lblGenericFailureInfo_3};
    for (int i = 0; i < infoLabels.size(); ++i)
        infoLabels[i]->setText(m_catalogue(FirstInfoLabel + i));
    m_ui->chkIntermittent->setText(m_catalogue(IntermittentCaption));
    m_ui->txtPhoneESN->setToolTip(m_catalogue(EsnToolTip));
    m_ui->txtManufDateCode->setText(m_catalogue(NoneText));
    m_ui->txtRepairOrderNo->setText(m_catalogue(NoneText));
    // A field takes no more than its line keeps: what the results list shows
    // is what is stored, and the ESN always keeps its " HEX".
    constexpr int QLineEditDefaultMaxLength = 32767;
    const GenericFailRecord::FieldLimits limits = m_record.fieldLimits();
    m_ui->txtPhoneESN->setMaxLength(limits.phoneESN);
    m_ui->txtManufDateCode->setMaxLength(limits.manufDateCode.value_or(QLineEditDefaultMaxLength));
    m_ui->txtRepairOrderNo->setMaxLength(limits.repairOrderNo.value_or(QLineEditDefaultMaxLength));

    if (const auto fontName = catalogueFontName(m_catalogue)) {
        const QFont font(*fontName, CatalogueFontSize);
        setFont(font);
        QList<QWidget *> controls{m_ui->chkIntermittent,
                                  m_ui->txtPhoneESN,
                                  m_ui->txtManufDateCode,
                                  m_ui->txtRepairOrderNo,
                                  m_ui->lstAvailFailureCodes,
                                  m_ui->lstSelectedFailureCodes,
                                  m_ui->cmdCancel,
                                  m_ui->cmdDone};
        for (QLabel *label : infoLabels)
            controls << label;
        for (QWidget *control : controls)
            control->setFont(font);
    }
}

void frmGenericFailTest::AddFailureCode()
{
    const QListWidgetItem *current = m_ui->lstAvailFailureCodes->currentItem();
    if (!current || current->text().isEmpty() || !m_record.keepsCode(current->text()))
        return;
    // The entry stays available: one code may be named more than once.
    QListWidget *selected = m_ui->lstSelectedFailureCodes;
    selected->addItem(current->text());
    selected->scrollToItem(selected->item(selected->count() - 1));
    selected->setCurrentRow(-1);
    selected->clearSelection();
}

void frmGenericFailTest::removeSelectedCode()
{
    QListWidget *selected = m_ui->lstSelectedFailureCodes;
    const QList<QListWidgetItem *> items = selected->selectedItems();
    if (items.isEmpty())
        return;
    delete selected->takeItem(selected->row(items.first()));
}

void frmGenericFailTest::cmdDone_Click()
{
    GenericFailRecord::Entry entry;
    entry.phoneESN = m_ui->txtPhoneESN->text();
    entry.manufDateCode = m_ui->txtManufDateCode->text();
    entry.repairOrderNo = m_ui->txtRepairOrderNo->text();
    entry.intermittent = m_ui->chkIntermittent->isChecked();
    for (int row = 0; row < m_ui->lstSelectedFailureCodes->count(); ++row)
        entry.selectedCodes << m_ui->lstSelectedFailureCodes->item(row)->text();
    if (m_record.Done(entry))
        accept();
}

void frmGenericFailTest::reject()
{
    QDialog::reject();
    m_record.Cancel();
}

} // namespace vesk
