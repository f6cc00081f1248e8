#include "HelpWindow.h"

#include "common/AppError.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vesk {

namespace {
// The error number a file that cannot be opened has always had.
constexpr qint32 FileNotFound = 53;
} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("frmHelp"));
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    // Links to other sites open in the system's browser, not in here.
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(640, 560);
}

void HelpWindow::showContents(const QString &helpFile)
{
    QFile file(helpFile);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(FileNotFound,
                       QStringLiteral("Cannot open the help file %1: %2").arg(helpFile, file.errorString()));
    file.close();
    m_browser->setSource(QUrl::fromLocalFile(helpFile));
    setWindowTitle(m_browser->documentTitle());
    show();
    raise();
    activateWindow();
}

} // namespace vesk
