/*
 * Opens the station's HTML help through the injected viewer once the file is found to exist.
 * Either a missing file or the viewer's failure is shown in a message box, and the method then
 * returns false.
 */
#include "VeskHelp.h"

#include "Orvel/testprogram/data/DatabaseOpener.h"
#include "common/AppError.h"
#include "common/Dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vesk {

namespace {
constexpr int NoHelp = 13029;
} // namespace

VeskHelp::VeskHelp(Dialogs &dialogs, CatalogueText catalogue, QString programDir, Viewer showContents)
    : m_dialogs(dialogs), m_catalogue(std::move(catalogue)), m_programDir(std::move(programDir)),
      m_showContents(std::move(showContents))
{
}

QString VeskHelp::HelpFile(const QString &programDir)
{
    return DatabaseOpener::InstallRoot(programDir) + QStringLiteral("Help/VeskHelp.html");
}

bool VeskHelp::mnuVeskHelp_Click(const QString &mainFormCaption)
{
    const QString file = HelpFile(m_programDir);
    if (!QFileInfo(file).isFile()) {
        m_dialogs.messageBox(m_catalogue(NoHelp), mainFormCaption, Dialogs::Buttons::Ok,
                             Dialogs::Icon::Information);
        QCoreApplication::processEvents();
        return false;
    }
    try {
        // Only AppError is caught here; any other exception leaves this method and reaches the
        // application's event handler.
        m_showContents(file);
    } catch (const AppError &error) {
        // The viewer's message is shown with an empty caption, unlike the missing-file message.
        m_dialogs.messageBox(error.description(), QString(), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Exclamation);
        QCoreApplication::processEvents();
        return false;
    }
    return true;
}

} // namespace vesk
