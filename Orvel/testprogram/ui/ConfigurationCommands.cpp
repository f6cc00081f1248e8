/*
 * Connects the configuration tab's database buttons and the save-results menu to ResultsUpkeep
 * commands, and the tab's saveMaxLeft signal to the maximum check. Each runs through runCommand,
 * so an AppError becomes a message box instead of leaving the slot. Each click builds a fresh
 * ResultsUpkeep or ResultsStore from the shared publics, the current catalogue and the dialogs.
 */
#include "ConfigurationCommands.h"

#include "ConfigurationTab.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "Orvel/testprogram/data/ResultsStore.h"
#include "Orvel/testprogram/data/ResultsUpkeep.h"
#include "Orvel/testprogram/run/RunState.h"
#include "common/AppError.h"
#include "common/Dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace vesk {

ConfigurationCommands::ConfigurationCommands(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts))
{
    auto &conf = m_parts.configTab->controls();
    connect(m_parts.configTab, &ConfigurationTab::saveMaxLeft, this,
            &ConfigurationCommands::txtConfSaveMax_LostFocus);

    // Turns a member pointer into a slot; the catalogue is fetched and dereferenced at click time,
    // not at connect time.
    const auto upkeep = [this](void (ResultsUpkeep::*command)()) {
        return [this, command] {
            runCommand([this, command] {
                (ResultsUpkeep(m_parts.publics, *m_parts.catalogue(), m_parts.dialogs).*command)();
            });
        };
    };
    connect(conf.cmdClearResultDB, &QPushButton::clicked, this, upkeep(&ResultsUpkeep::ClearResultsDatabase));
    connect(conf.cmdCopyResultsDB, &QPushButton::clicked, this, upkeep(&ResultsUpkeep::CopyResultsDatabase));
    connect(conf.cmdRepairDB, &QPushButton::clicked, this, [this] {
        runCommand([this] {
            ResultsUpkeep(m_parts.publics, *m_parts.catalogue(), m_parts.dialogs)
                .RepairDatabase(m_parts.configTab->controls().txtSourceDB->text());
        });
    });
    // The menu runs the same copy command as the copy button.
    connect(m_parts.mnuSaveResultsDB, &QAction::triggered, this, upkeep(&ResultsUpkeep::CopyResultsDatabase));
}

void ConfigurationCommands::runCommand(const std::function<void()> &command)
{
    // Only AppError is caught; any other exception leaves this method.
    try {
        command();
    } catch (const AppError &e) {
        m_parts.dialogs.messageBox(e.description(), QStringLiteral("VeSK"), Dialogs::Buttons::Ok,
                                   Dialogs::Icon::Exclamation, 1);
    }
}

void ConfigurationCommands::txtConfSaveMax_LostFocus()
{
    const Lexdeck *catalogue = m_parts.catalogue();
    // Without a catalogue, or with the results database closed, leaving the box checks nothing.
    if (!catalogue || !m_parts.publics.ResultsDbOpen)
        return;
    QLineEdit *box = m_parts.configTab->controls().txtConfSaveMax;
    runCommand([this, catalogue, box] {
        // A returned text is a correction: the box shows it and gets the focus back. No value
        // leaves the box as typed.
        if (const auto corrected = ResultsStore(m_parts.publics, *catalogue, m_parts.dialogs)
                                       .ConfSaveMaxLostFocus(box->text())) {
            box->setText(*corrected);
            // Back to the box once the focus change that left it is over.
            QTimer::singleShot(0, box, [box] {
                box->setFocus();
                box->selectAll();
            });
        }
    });
}

} // namespace vesk
