/*
 * Drives the merge's duplicate-plan dialog, whose three buttons each store their answer and close
 * the dialog as accepted. The constructor fills the fixed texts from the catalogue. choose then
 * resets the answer, places the dialog against its parent's top-level window, loads the question's
 * caption, reason and both step lists, and blocks in exec until a button or a close ends it.
 */
#include "frmDupTestPlan.h"

#include "ui_frmDupTestPlan.h"

#include "Orvel/testprogram/run/CatalogueFont.h"
#include "Orvel/testprogram/run/Twips.h"

namespace vesk {

namespace {

// The dialog stands at the top of its window, 1000 twips in from its left
// edge; the part pixel is dropped.
constexpr int LeftOffsetPixels = int(twipsToPixels(1000));

} // namespace

frmDupTestPlan::frmDupTestPlan(CatalogueText catalogue, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmDupTestPlan>()), m_catalogue(std::move(catalogue)),
      m_choice(Cancel)
{
    ui->setupUi(this);
    connect(ui->cmdSourceSelect, &QPushButton::clicked, this, [this] { answer(Source); });
    connect(ui->cmdTargetSelect, &QPushButton::clicked, this, [this] { answer(Target); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, [this] { answer(Cancel); });
    Form_Load();
}

frmDupTestPlan::~frmDupTestPlan() = default;

void frmDupTestPlan::Form_Load()
{
    ui->cmdSourceSelect->setEnabled(true);
    ui->cmdTargetSelect->setEnabled(true);
    LoadResStrings();
}

void frmDupTestPlan::LoadResStrings()
{
    // Without a catalogue, the texts and font from the form design stay.
    if (!m_catalogue)
        return;
    setWindowTitle(m_catalogue(20701));
    ui->lblReason->setText(m_catalogue(20702));
    ui->lblChoose->setText(m_catalogue(20703));
    ui->lblSourceDB->setText(m_catalogue(20704));
    ui->lblTargetDB->setText(m_catalogue(20705));
    ui->cmdSourceSelect->setText(m_catalogue(20706));
    ui->cmdCancel->setText(m_catalogue(20707));
    ui->cmdTargetSelect->setText(m_catalogue(20708));
    // The dialog's labels, lists and buttons take the dialog's font.
    if (const auto fontName = catalogueFontName(m_catalogue))
        setFont(QFont(*fontName, 9));
}

void frmDupTestPlan::answer(const QString &choice)
{
    m_choice = choice;
    accept();
}

QString frmDupTestPlan::choose(const Question &question)
{
    m_choice = Cancel;
    // The dialog's top-left is put at the frame's outer top-left, moved right by LeftOffsetPixels;
    // a dialog with no parent stays where it is.
    if (const QWidget *frame = parentWidget() ? parentWidget()->window() : nullptr)
        move(frame->frameGeometry().topLeft() + QPoint(LeftOffsetPixels, 0));
    // The question's caption and reason replace the catalogue's texts for this showing only.
    setWindowTitle(question.caption);
    ui->lblReason->setText(question.reason);
    ui->lstSourceTestPlan->clear();
    ui->lstTargetTestPlan->clear();
    ui->lstSourceTestPlan->addItems(question.sourceSteps);
    ui->lstTargetTestPlan->addItems(question.targetSteps);
    ui->lstSourceTestPlan->setEnabled(true);
    ui->lstTargetTestPlan->setEnabled(true);
    // Closing by the window's close button rejects without calling answer, so m_choice stays
    // Cancel.
    exec();
    return m_choice;
}

} // namespace vesk
