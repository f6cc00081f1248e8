#include "frmInfo.h"

#include "ui_frmInfo.h"

#include "Orvel/testprogram/run/CatalogueFont.h"
#include "Orvel/testprogram/run/Twips.h"

#include <QCloseEvent>

namespace vesk {

namespace {
constexpr int InfoCaption = 20301;
constexpr int ExitCaption = 20302;
constexpr int ResultInformationCaption = 13028;
constexpr int CatalogueFontSize = 9;
} // namespace

frmInfo::frmInfo(CatalogueText catalogue, InfoRunState state, QWidget *frame)
    : QWidget(frame, Qt::Window | Qt::WindowStaysOnTopHint), m_ui(std::make_unique<Ui::frmInfo>()),
      m_catalogue(std::move(catalogue)), m_state(state), m_frame(frame)
{
    m_ui->setupUi(this);
    m_textBox = std::make_unique<RichTextBox>(m_ui->txtCustomerInfo);
    connect(m_ui->cmdExit, &QPushButton::clicked, this, &frmInfo::unload);
}

frmInfo::~frmInfo() = default;

void frmInfo::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_state.InfoShown = VbTrue;
    QPalette palette = m_ui->txtCustomerInfo->palette();
    palette.setColor(QPalette::Base, QPalette().color(QPalette::Base));
    m_ui->txtCustomerInfo->setPalette(palette);
    setCaptions();
}

void frmInfo::setCaptions()
{
    setWindowTitle(m_catalogue(InfoCaption));
    m_ui->cmdExit->setText(m_catalogue(ExitCaption));
    if (const auto fontName = catalogueFontName(m_catalogue)) {
        const QFont font(*fontName, CatalogueFontSize);
        setFont(font);
        m_ui->cmdExit->setFont(font);
        m_ui->txtCustomerInfo->setFont(font);
    }
}

bool frmInfo::isShown() const { return m_loaded && isVisible(); }

RichTextView &frmInfo::textBox()
{
    ensureLoaded();
    return *m_textBox;
}

void frmInfo::placeRelativeToFrame(int topOffsetTwips, int leftOffsetTwips)
{
    ensureLoaded();
    const QPoint frameCorner = m_frame ? m_frame->pos() : QPoint();
    move(frameCorner + QPoint(twipsToWholePixels(leftOffsetTwips), twipsToWholePixels(topOffsetTwips)));
}

void frmInfo::setHeading(const QString &text)
{
    ensureLoaded();
    m_ui->lblTestTitle->setText(text);
}

void frmInfo::setCaption(const QString &text)
{
    ensureLoaded();
    setWindowTitle(text);
}

void frmInfo::setExitShown(bool shown)
{
    ensureLoaded();
    m_ui->cmdExit->setVisible(shown);
}

void frmInfo::showModeless()
{
    ensureLoaded();
    show();
    raise();
    update();
}

void frmInfo::hideWindow() { hide(); }

void frmInfo::unload()
{
    if (!m_loaded)
        return;
    hide();
    // Only result information remembers where the operator left the window.
    if (!m_ui->cmdExit->isHidden()) {
        m_state.InfoTop = static_cast<float>(pixelsToTwips(pos().y()));
        m_state.InfoLeft = static_cast<float>(pixelsToTwips(pos().x()));
    }
    m_state.InfoShown = VbFalse;
    m_loaded = false;
    // The next load starts from the window's design state.
    m_ui->lblTestTitle->clear();
    m_ui->txtCustomerInfo->clear();
    m_ui->cmdExit->setVisible(true);
    emit unloaded();
}

void frmInfo::showResultInformation(const QString &title, const QString &information)
{
    if (!m_state.InfoShown)
        move(twipsToWholePixels(m_state.InfoLeft), twipsToWholePixels(m_state.InfoTop));
    ensureLoaded();
    m_ui->lblTestTitle->setText(title);
    m_textBox->setRichText(information);
    setWindowTitle(m_catalogue(ResultInformationCaption));
    m_ui->cmdExit->setVisible(true);
    showModeless();
}

void frmInfo::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
}

} // namespace vesk
