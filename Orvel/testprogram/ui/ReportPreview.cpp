#include "ReportPreview.h"

#include <QAbstractScrollArea>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace vesk {

ReportPreview::ReportPreview(std::shared_ptr<QTextDocument> document, QWidget *parent)
    : QWidget(parent), m_document(std::move(document)), m_printer(std::make_unique<QPrinter>()),
      m_pages(new QPrintPreviewWidget(m_printer.get(), this))
{
    setObjectName(QStringLiteral("ReportPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    connect(m_pages, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        if (m_document)
            m_document->print(printer);
    });
    m_pages->fitToWidth();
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

// Fitting the pages to a new width centres them; the report is read from its
// first line, so the view goes back to the top of the first page.
void ReportPreview::showTop()
{
    m_pages->setCurrentPage(1);
    if (auto *view = m_pages->findChild<QAbstractScrollArea *>())
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
}

// The pages widget goes first: it draws with the printer until it is gone.
ReportPreview::~ReportPreview() { delete m_pages; }

} // namespace vesk
