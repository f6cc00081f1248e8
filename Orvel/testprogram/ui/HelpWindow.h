#pragma once

#include <QWidget>

class QTextBrowser;

namespace vesk {

// The help window: an HTML help file in a browser whose links stay inside the
// help. One window serves every opening; it comes to the front each time.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the file's contents; throws AppError when the file cannot be read.
    void showContents(const QString &helpFile);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};

} // namespace vesk
