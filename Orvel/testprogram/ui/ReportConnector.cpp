/*
 * Builds the report layer for the main window and wires it to the window's controls. The query
 * binder, the engine on the results database and the window host are made first, because the
 * report commands hold references to the engine and host and ask the binder for the selection
 * formula each time a report is made. The File menu's report actions are found on the frame by
 * object name and call the commands' handlers; the Report tab's preview button passes whether the
 * summary report is chosen.
 */
#include "ReportConnector.h"

#include "ConfigurationTab.h"
#include "QueryFieldsBinder.h"
#include "ReportTab.h"
#include "WindowReportHost.h"
#include "frmMDIVesk.h"
#include "frmVeskExec.h"

#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/data/PhoneText.h"
#include "Orvel/testprogram/run/RunState.h"
#include "Orvel/testprogram/ui/reports/ReportCommands.h"
#include "Orvel/testprogram/ui/reports/ReportEngine.h"

#include <QAction>

namespace vesk {

ReportConnector::ReportConnector(frmVeskExec &form, frmMDIVesk &frame, frmViewResults &previewWindow,
                                 RunState &state, Dialogs &dialogs)
{
    ReportTab &tab = form.reportTab();
    m_fields =
        std::make_unique<QueryFieldsBinder>(tab, form.tabs(), state.StatusTitle, state, [&form, &state] {
            return PhoneText::EmptyText(form.testFrame().TestApp(), state.Catalogue);
        });
    // A phone number stored as a mask's empty text (any technology's) is shown blank.
    QStringList emptyPhoneTexts;
    // The engine is given all three technologies' empty texts, so a phone number stored under any
    // of them is blank in reports.
    for (const char *technology : {"CDMA", "GSM", "TDMA"})
        emptyPhoneTexts << PhoneText::EmptyText(QLatin1String(technology), state.Catalogue);
    m_engine = std::make_unique<ReportEngine>(state.ResultsDb, emptyPhoneTexts);
    m_host = std::make_unique<WindowReportHost>(state, frame, form, previewWindow,
                                                *form.configTab().controls().cmbFileType,
                                                [&frame] { frame.disableMaxButtonUnlessChosen(); });
    // The formula is built from the controls at the moment a command runs, not when the commands
    // are made.
    m_commands = std::make_unique<ReportCommands>(state, *m_engine, dialogs, *m_host, [this](bool byRun) {
        return m_fields->BuildSelectionFormula(byRun);
    });

    // Looks the action up by object name among the frame's children and connects its trigger to
    // the given member function of the commands.
    const auto onAction = [&frame, this](const char *name, void (ReportCommands::*command)()) {
        QAction *action = frame.findChild<QAction *>(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, command] { (m_commands.get()->*command)(); });
    };
    onAction("mnuFilePrintSummary", &ReportCommands::mnuFilePrintSummary_Click);
    onAction("mnuFilePrintResults", &ReportCommands::mnuFilePrintResults_Click);
    onAction("mnuFileSummaryToFile", &ReportCommands::mnuFileSummaryToFile_Click);
    onAction("mnuFileResultsToFile", &ReportCommands::mnuFileResultsToFile_Click);
    // The summary choice is read when the button is clicked.
    connect(tab.controls().cmdPreview, &QPushButton::clicked, this,
            [this] { m_commands->cmdPreview_Click(m_fields->summarySelected()); });
}

// Defined here, where the held types are complete; members are destroyed in reverse order, so the
// commands go before the host, the engine and the binder they use.
ReportConnector::~ReportConnector() = default;

// The run's reports use the same handlers as the File menu items.
void ReportConnector::PrintSummary() { m_commands->mnuFilePrintSummary_Click(); }

void ReportConnector::PrintResults() { m_commands->mnuFilePrintResults_Click(); }

} // namespace vesk
