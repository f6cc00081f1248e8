#pragma once

#include "QueryFields.h"

#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>

namespace vesk {

class Dialogs;
class ReportEngine;
class ReportHost;
struct DefPublics;
struct ReportData;
struct ReportOutcome;
struct ShownReport;

// The report commands of the main form: the File menu's print and to-file
// items, the Report tab's View Report button and the print after a run, all
// through DoCrystalReport and its messages.
class ReportCommands {
public:
    // The selection formula for a by-run flag (the Report tab's
    // QueryFields::BuildSelectionFormula with the current last run).
    using FormulaSource = std::function<QueryFields::Formula(bool byRun)>;
    using Clock = std::function<QDateTime()>;

    ReportCommands(DefPublics &publics, ReportEngine &engine, Dialogs &dialogs, ReportHost &host,
                   FormulaSource formula);

    void setClock(Clock clock) { m_clock = std::move(clock); }

    // destination 0 preview, 1 printer, 2 export file. True when the report
    // was produced; every failure has told the operator why.
    bool DoCrystalReport(int destination, const QString &reportName, bool byRun);

    void mnuFilePrintResults_Click();
    void mnuFilePrintSummary_Click();
    void mnuFileResultsToFile_Click();
    void mnuFileSummaryToFile_Click();
    // summarySelected: optReportType(1) is set.
    void cmdPreview_Click(bool summarySelected);

    // The preview's commands, on the rows it shows: to the printer, and into
    // a file the operator names, in the type its extension stands for.
    void PrintShown(const QString &reportName, const ReportData &data);
    void ExportShown(const QString &reportName, const ReportData &data);

private:
    QString text(int id) const;
    void reportToFileAsked(int questionId, const QString &reportName);
    // The print command's caption as a title.
    QString printTitle(const QString &reportName) const;
    int exportCode();
    ShownReport shown(const QString &reportName, const ReportOutcome &outcome);
    // What the operator is told: a search that failed or found nothing (the
    // search messages), a printer or a file that failed (the error message
    // under the print command's or the to-file title), a file written.
    void tellFailure(const ReportOutcome &outcome, const QString &reportName);
    void tellOutputError(const QString &title, const QString &why);
    void tellWritten(const QString &path);
    void tellUnexpected(const std::exception &error);

    DefPublics &m_publics;
    ReportEngine &m_engine;
    Dialogs &m_dialogs;
    ReportHost &m_host;
    FormulaSource m_formula;
    Clock m_clock;
};

} // namespace vesk
