#pragma once

#include "Orvel/testprogram/run/RunReports.h"

#include <QObject>
#include <memory>

namespace vesk {

class Dialogs;
class QueryFieldsBinder;
class ReportCommands;
class ReportEngine;
class WindowReportHost;
class frmMDIVesk;
class frmVeskExec;
class frmViewResults;
struct RunState;

// Binds the report layer to the main window: the Report tab's search fields,
// View Report, the File menu's print and to-file items, and the reports a
// finished run prints. The main form owns one, made with the run's objects.
class ReportConnector : public QObject, public RunReports {
    Q_OBJECT
public:
    ReportConnector(frmVeskExec &form, frmMDIVesk &frame, frmViewResults &previewWindow, RunState &state,
                    Dialogs &dialogs);
    ~ReportConnector() override;

    QueryFieldsBinder &fields() { return *m_fields; }
    ReportCommands &commands() { return *m_commands; }
    // Where printed reports go (the system's default printer unless set otherwise).
    ReportEngine &engine() { return *m_engine; }

    // ---- RunReports: always the run just stored ----
    void PrintSummary() override;
    void PrintResults() override;

private:
    std::unique_ptr<QueryFieldsBinder> m_fields;
    std::unique_ptr<ReportEngine> m_engine;
    std::unique_ptr<WindowReportHost> m_host;
    std::unique_ptr<ReportCommands> m_commands;
};

} // namespace vesk
