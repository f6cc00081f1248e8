#pragma once

#include <QWidget>
#include <memory>

class QPrintPreviewWidget;
class QPrinter;
class QTextDocument;

namespace vesk {

// A finished report on screen: its pages as the printer would lay them out.
// Keeps the document and the page set-up it is drawn with for as long as it
// is shown.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(std::shared_ptr<QTextDocument> document, QWidget *parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewWidget &pages() const { return *m_pages; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showTop();

    std::shared_ptr<QTextDocument> m_document;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_pages;
};

} // namespace vesk
