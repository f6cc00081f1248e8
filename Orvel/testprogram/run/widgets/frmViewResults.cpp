#include "frmViewResults.h"

#include "ui_frmViewResults.h"

#include "Orvel/testprogram/run/CatalogueFont.h"
#include "Orvel/testprogram/run/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>

namespace vesk {

namespace {
constexpr int WindowCaption = 20101;
constexpr int ClickCaption = 20103;
constexpr int ResultsCaption = 20104;
constexpr int TestFailed = 20105;
constexpr int TestPassed = 20106;

// The banner's backgrounds (0x00C000 and 0x0000C0 as blue-green-red values).
const QColor PassedColour(0x00, 0xC0, 0x00);
const QColor FailedColour(0xC0, 0x00, 0x00);

constexpr int CatalogueWindowFontSize = 9;
constexpr int CatalogueClickFontSize = 24;
constexpr int CatalogueResultsFontSize = 12;
} // namespace

frmViewResults::frmViewResults(QMdiArea *area, CatalogueText catalogue, BannerRunState state, QWidget *frame,
                               QWidget *mainForm, std::function<void()> applyMaximizeRule)
    : m_ui(std::make_unique<Ui::frmViewResults>()), m_page(new QWidget), m_catalogue(std::move(catalogue)),
      m_state(state), m_frame(frame), m_mainForm(mainForm), m_applyMaximizeRule(std::move(applyMaximizeRule))
{
    setObjectName(QStringLiteral("frmViewResults"));
    m_ui->setupUi(m_page);
    m_page->setAutoFillBackground(true);
    m_page->installEventFilter(this);
    setWidget(m_page);
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (area)
        area->addSubWindow(this);
    hide();
}

frmViewResults::~frmViewResults() = default;

void frmViewResults::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_state.BannerShown = VbTrue;
    setCaptions();
}

void frmViewResults::setCaptions()
{
    setWindowTitle(m_catalogue(WindowCaption));
    m_ui->lblClick->setText(m_catalogue(ClickCaption));
    m_ui->lblResults->setText(m_catalogue(ResultsCaption));
    if (const auto fontName = catalogueFontName(m_catalogue)) {
        m_page->setFont(QFont(*fontName, CatalogueWindowFontSize));
        m_ui->lblClick->setFont(QFont(*fontName, CatalogueClickFontSize));
        m_ui->lblResults->setFont(QFont(*fontName, CatalogueResultsFontSize));
    }
}

void frmViewResults::showBanner(bool passed)
{
    load();
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, passed ? PassedColour : FailedColour);
    m_page->setPalette(palette);
    m_ui->lblResults->setText(m_catalogue(passed ? TestPassed : TestFailed));
    m_ui->lblResults->show();
    m_ui->lblClick->show();
    showOverMainForm();
    m_page->setFocus();
}

void frmViewResults::hostPreview(QWidget *preview)
{
    load();
    // A banner still up becomes the preview's host: from here its close must
    // bring the main form back, so it leaves banner mode.
    m_page->setPalette(QPalette());
    m_ui->lblResults->hide();
    m_ui->lblClick->hide();
    if (m_preview && m_preview != preview)
        delete m_preview;
    m_preview = preview;
    if (preview) {
        preview->setParent(m_page);
        preview->show();
    }
    showOverMainForm();
    fillWithPreview();
}

void frmViewResults::showOverMainForm()
{
    // Closing the window with its close button closes its page too, and a
    // closed page stays hidden when the window is shown again: show it.
    m_page->show();
    // What its own restore button brings back: the window whole in the
    // middle of the area, half its size (the area would leave it anywhere).
    if (QMdiArea *area = mdiArea(); area && !isMaximized()) {
        const QRect free = area->viewport()->rect();
        QRect normal(QPoint(), free.size() / 2);
        normal.moveCenter(free.center());
        setGeometry(normal);
    }
    showMaximized();
    if (QMdiArea *area = mdiArea())
        area->setActiveSubWindow(this);
}

void frmViewResults::unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    m_state.BannerShown = VbFalse;
    hide();
    if (m_state.ClosingDown)
        return;
    if (isBanner()) {
        m_page->setPalette(QPalette());
        m_ui->lblResults->hide();
        m_ui->lblClick->hide();
        return;
    }
    delete m_preview;
    if (m_frame && fromVbBool(m_state.FrameMaximized)) {
        // Maximised it stays, and the window system keeps the normal place
        // it returns to.
        if (!m_frame->isMaximized())
            m_frame->showMaximized();
    } else if (m_frame) {
        m_frame->showNormal();
        m_frame->move(twipsToWholePixels(m_state.FrameLeft), twipsToWholePixels(m_state.FrameTop));
        m_frame->resize(twipsToWholePixels(m_state.FrameWidth), twipsToWholePixels(m_state.FrameHeight));
    }
    if (m_mainForm)
        m_mainForm->show();
    if (m_applyMaximizeRule)
        m_applyMaximizeRule();
}

bool frmViewResults::isBanner() const { return !m_ui->lblClick->isHidden(); }

bool frmViewResults::closeBanner()
{
    if (!m_loaded || !isBanner())
        return false;
    unload();
    return true;
}

void frmViewResults::fillWithPreview()
{
    if (m_preview)
        m_preview->setGeometry(m_page->rect());
}

void frmViewResults::closeEvent(QCloseEvent *event)
{
    unload();
    QMdiSubWindow::closeEvent(event);
}

void frmViewResults::keyPressEvent(QKeyEvent *event)
{
    if (closeBanner())
        event->accept();
    else
        QMdiSubWindow::keyPressEvent(event);
}

void frmViewResults::mousePressEvent(QMouseEvent *event)
{
    // A press on the window's own title bar (shown while it is restored) is
    // for its buttons and for moving it, not a click to continue.
    if (m_page->geometry().contains(event->position().toPoint()) && closeBanner())
        event->accept();
    else
        QMdiSubWindow::mousePressEvent(event);
}

bool frmViewResults::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Resize)
        fillWithPreview();
    return QMdiSubWindow::eventFilter(watched, event);
}

} // namespace vesk
