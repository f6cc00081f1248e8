#include "HelpMenuBinder.h"

#include "AppInfo.h"
#include "HelpWindow.h"
#include "VeskHelp.h"
#include "frmAbout.h"

#include <QAction>

namespace vesk {

HelpMenuBinder::HelpMenuBinder(Parts parts, QObject *parent) : QObject(parent), m_parts(std::move(parts))
{
    connect(m_parts.mnuHelpAbout, &QAction::triggered, this, [this] { mnuHelpAbout_Click(); });
    connect(m_parts.mnuVeskHelp, &QAction::triggered, this, [this] { mnuVeskHelp_Click(); });
}

// The help window goes with the menu, or with the frame that holds it.
HelpMenuBinder::~HelpMenuBinder() { delete m_helpWindow; }

HelpWindow *HelpMenuBinder::helpWindow() const { return m_helpWindow; }

void HelpMenuBinder::mnuHelpAbout_Click()
{
    frmAbout about(AppInfo::program(), m_parts.sysInfoPath(), m_parts.dialogs, m_parts.catalogue,
                   m_parts.frame);
    about.exec();
}

void HelpMenuBinder::mnuVeskHelp_Click()
{
    VeskHelp help(m_parts.dialogs, m_parts.catalogue, m_parts.programDir, [this](const QString &file) {
        // A window of the frame's, so it goes with the frame.
        if (!m_helpWindow)
            m_helpWindow = new HelpWindow(m_parts.frame);
        m_helpWindow->showContents(file);
    });
    help.mnuVeskHelp_Click(m_parts.frame->windowTitle());
}

} // namespace vesk
