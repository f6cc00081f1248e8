/*
 * Wraps every event delivery so that an escaped exception becomes a report and the event counts as
 * unhandled. report takes its words from the catalogue when setErrorReport gave one that yields
 * texts. It shows a modal critical message through the dialogs, or writes to standard error when
 * no dialogs are set or a report is already up.
 */
#include "VeskApplication.h"

#include "common/AppError.h"
#include "common/Dialogs.h"

#include <cstdio>

namespace vesk {

namespace {
constexpr int TextErrorOccurred = 13020;
constexpr int TitleError = 13449;
} // namespace

VeskApplication::VeskApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void VeskApplication::setErrorReport(Dialogs *dialogs, std::function<CatalogueText()> catalogue)
{
    m_dialogs = dialogs;
    m_catalogue = std::move(catalogue);
}

bool VeskApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError &error) {
        report(error.description());
    } catch (const std::exception &error) {
        report(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        // Anything not derived from std::exception still gets a report, with a fixed text.
        report(tr("An unknown error occurred."));
    }
    return false;
}

void VeskApplication::report(const QString &description)
{
    QString text = description;
    QString title = applicationName();
    try {
        // An empty CatalogueText, from no function or from one returning none, keeps the plain
        // description and the application name as title.
        if (const CatalogueText catalogue = m_catalogue ? m_catalogue() : CatalogueText()) {
            text = catalogue(TextErrorOccurred) + u' ' + description;
            title = catalogue(TitleError);
        }
    } catch (...) {
        // Without the catalogue's texts the description still says what happened.
    }
    // An error while the report itself is up is not reported on top of it.
    if (!m_dialogs || m_reporting) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    // The flag covers the modal box's own event loop, during which notify can run and fail again.
    m_reporting = true;
    try {
        m_dialogs->messageBox(text, title, Dialogs::Buttons::Ok, Dialogs::Icon::Critical, 1);
    } catch (...) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    m_reporting = false;
}

} // namespace vesk
