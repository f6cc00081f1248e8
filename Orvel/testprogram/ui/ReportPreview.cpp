/*
 * Shows a ShownReport in a print preview widget drawn through a printer the preview owns, under a
 * tool bar built by addCommand. Each command is an action added to this widget with a window
 * shortcut and shown as a tool button. The pages are drawn on every paintRequested by
 * ReportEngine::render, whose returned message fills the error label above the pages. Showing or
 * resizing returns the view to the top of page 1, and the page label is refreshed on
 * previewChanged and after every page turn.
 */
#include "ReportPreview.h"

#include "Orvel/testprogram/ui/reports/ReportEngine.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vesk {

namespace {

// The icons and tool tips of Qt's own print preview, so the commands look and
// read as they do in every other Qt program; a style's icon where Qt's set
// is not there.
QIcon previewIcon(const QWidget &widget, const char *name, QStyle::StandardPixmap fallback)
{
    // For example "zoom-in" gives the file zoom-in-24.png in that resource folder.
    const QString path = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                             .arg(QLatin1String(name));
    if (QFile::exists(path))
        return QIcon(path);
    return widget.style()->standardIcon(fallback);
}

// Translated in Qt's own print-preview context, so these labels use Qt's translations of the same
// words.
QString qtText(const char *text) { return QCoreApplication::translate("QPrintPreviewDialog", text); }

} // namespace

// The printer is made before the pages widget, which is handed its pointer; the members'
// declaration order keeps that order.
ReportPreview::ReportPreview(ShownReport report, QWidget *parent)
    : QWidget(parent), m_report(std::move(report)), m_printer(std::make_unique<QPrinter>()),
      m_tools(new QToolBar(this)), m_pages(new QPrintPreviewWidget(m_printer.get(), this)),
      m_pageNumber(new QLabel(this)), m_drawingError(new QLabel(this))
{
    setObjectName(QStringLiteral("ReportPreview"));
    m_tools->setObjectName(QStringLiteral("tlbPreview"));
    m_pageNumber->setObjectName(QStringLiteral("lblPreviewPage"));
    // Where the pages cannot all be drawn, the preview says so above them
    // rather than showing blank or missing pages without a word.
    m_drawingError->setObjectName(QStringLiteral("lblPreviewError"));
    m_drawingError->setWordWrap(true);
    m_drawingError->setMargin(6);
    m_drawingError->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; }"));
    m_drawingError->hide();
    // With no data the printer keeps its default page set-up.
    if (m_report.data)
        ReportEngine::setUpPage(*m_printer, *m_report.data);

    // Print and export show their text beside the icon; the zoom and page buttons show icons only.
    const auto print =
        addCommand("actPreviewPrint", m_report.printCaption,
                   previewIcon(*this, "printer", QStyle::SP_FileIcon), {QKeySequence::Print}, true);
    const auto save = addCommand("actPreviewExport", m_report.exportCaption,
                                 style()->standardIcon(QStyle::SP_DialogSaveButton),
                                 {QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_E)}, true);
    connect(print, &QAction::triggered, this, [this] {
        // A report may come without a print or export handler; the command then does nothing.
        if (m_report.print)
            m_report.print();
    });
    connect(save, &QAction::triggered, this, [this] {
        if (m_report.exportToFile)
            m_report.exportToFile();
    });
    m_tools->addSeparator();

    // The pages widget is the connection's context, so the connection ends when that widget is
    // deleted.
    connect(addCommand("actPreviewZoomIn", qtText("Zoom in"),
                       previewIcon(*this, "zoom-in", QStyle::SP_ArrowUp), {QKeySequence::ZoomIn}, false),
            &QAction::triggered, m_pages, [this] { m_pages->zoomIn(); });
    connect(addCommand("actPreviewZoomOut", qtText("Zoom out"),
                       previewIcon(*this, "zoom-out", QStyle::SP_ArrowDown), {QKeySequence::ZoomOut}, false),
            &QAction::triggered, m_pages, [this] { m_pages->zoomOut(); });
    connect(addCommand("actPreviewFitWidth", qtText("Fit width"),
                       previewIcon(*this, "zoom-fit-width", QStyle::SP_TitleBarMaxButton), {}, false),
            &QAction::triggered, m_pages, [this] {
                m_pages->fitToWidth();
                // Fitting the width changes the scroll position, so the view is moved back to the
                // first page's top.
                showTop();
            });
    m_tools->addSeparator();

    connect(addCommand("actPreviewFirstPage", qtText("First page"),
                       previewIcon(*this, "go-first", QStyle::SP_MediaSkipBackward), {}, false),
            &QAction::triggered, this, [this] { turnTo(1); });
    connect(addCommand("actPreviewPreviousPage", qtText("Previous page"),
                       previewIcon(*this, "go-previous", QStyle::SP_ArrowLeft), {}, false),
            &QAction::triggered, this, [this] { turnTo(m_pages->currentPage() - 1); });
    m_tools->addWidget(m_pageNumber);
    connect(addCommand("actPreviewNextPage", qtText("Next page"),
                       previewIcon(*this, "go-next", QStyle::SP_ArrowRight), {}, false),
            &QAction::triggered, this, [this] { turnTo(m_pages->currentPage() + 1); });
    connect(addCommand("actPreviewLastPage", qtText("Last page"),
                       previewIcon(*this, "go-last", QStyle::SP_MediaSkipForward), {}, false),
            &QAction::triggered, this, [this] { turnTo(m_pages->pageCount()); });

    // Esc closes the window, as it closes a desktop program's preview.
    auto *close = new QAction(this);
    close->setObjectName(QStringLiteral("actPreviewClose"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    // The shortcut works anywhere in this window, not only while the preview has focus.
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, &ReportPreview::closeRequested);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tools);
    layout->addWidget(m_drawingError);
    layout->addWidget(m_pages, 1);
    // Called whenever the preview needs drawing; an empty message hides the label, and a report
    // without a document draws no pages and shows no message.
    connect(m_pages, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        const QString why =
            m_report.document ? ReportEngine::render(*m_report.document, *printer) : QString();
        m_drawingError->setText(why);
        m_drawingError->setVisible(!why.isEmpty());
    });
    connect(m_pages, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::showPageNumber);
    // Starts at full width; showEvent then moves to the top.
    m_pages->fitToWidth();
}

// The action belongs to this widget, so its shortcut works in the window; the button only shows
// it.
QAction *ReportPreview::addCommand(const char *name, const QString &text, const QIcon &icon,
                                   const QList<QKeySequence> &keys, bool withText)
{
    auto *action = new QAction(icon, text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    auto *button = new QToolButton(m_tools);
    button->setDefaultAction(action);
    button->setToolButtonStyle(withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    m_tools->addWidget(button);
    return action;
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showTop();
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showTop();
}

void ReportPreview::turnTo(int page)
{
    // The page is clamped to 1..pageCount, with at least 1: with 5 pages, 6 gives 5 and 0 gives 1;
    // with no pages any number gives 1.
    m_pages->setCurrentPage(qBound(1, page, qMax(1, m_pages->pageCount())));
    showPageNumber();
}

void ReportPreview::showPageNumber()
{
    // With page 3 of 5 the label reads " 3 / 5 ".
    m_pageNumber->setText(QStringLiteral(" %1 / %2 ").arg(m_pages->currentPage()).arg(m_pages->pageCount()));
}

// Fitting the pages to a new width centres them; the report is read from its
// first line, so the view goes back to the top of the first page.
void ReportPreview::showTop()
{
    // The first scroll area inside the preview widget is taken as its view and scrolled to its
    // minimum.
    m_pages->setCurrentPage(1);
    if (auto *view = m_pages->findChild<QAbstractScrollArea *>())
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
    showPageNumber();
}

// The pages widget goes first: it draws with the printer until it is gone.
ReportPreview::~ReportPreview() { delete m_pages; }

} // namespace vesk
