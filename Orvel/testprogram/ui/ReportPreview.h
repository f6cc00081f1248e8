#pragma once

#include "Orvel/testprogram/ui/reports/ReportHost.h"

#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QTextDocument;
class QToolBar;

namespace vesk {

// A finished report on screen: its pages as the printer would lay them out,
// under a tool bar that prints it, exports it, zooms and turns the pages.
// Keeps the report and the page set-up it is drawn with for as long as it is
// shown. Shortcuts: Ctrl+P prints, Ctrl+S or Ctrl+E exports, Ctrl++ and
// Ctrl+- zoom, Esc asks for the window to close.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(ShownReport report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewWidget &pages() const { return *m_pages; }
    const QTextDocument *document() const { return m_report.document.get(); }

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *addCommand(const char *name, const QString &text, const QIcon &icon,
                        const QList<QKeySequence> &keys, bool withText);
    void showTop();
    void showPageNumber();
    void turnTo(int page);

    ShownReport m_report;
    std::unique_ptr<QPrinter> m_printer;
    QToolBar *m_tools;
    QPrintPreviewWidget *m_pages;
    QLabel *m_pageNumber;
    QLabel *m_drawingError; // why the pages cannot all be drawn, when they cannot
};

} // namespace vesk
