#include "ReportCommands.h"

#include "ExportTypes.h"
#include "ReportEngine.h"
#include "ReportHost.h"

#include "Orvel/testprogram/data/DefPublics.h"
#include "common/AppError.h"
#include "common/Dialogs.h"
#include "common/EventWait.h"

#include <QTextDocument>

namespace vesk {

namespace {
constexpr int TextSearching = 13074;
constexpr int TextSearchError = 13075;
constexpr int TextSearchTitle = 13076;
constexpr int TextNoMatches = 13077;
constexpr int TextSentToFile = 13078;
constexpr int TextToFileTitle = 13079;
constexpr int TextPreviewCaption = 20102;
constexpr int TextAskResultsToFile = 13525;
constexpr int TextAskSummaryToFile = 13526;
} // namespace

ReportCommands::ReportCommands(DefPublics &publics, ReportEngine &engine, Dialogs &dialogs, ReportHost &host,
                               FormulaSource formula)
    : m_publics(publics), m_engine(engine), m_dialogs(dialogs), m_host(host), m_formula(std::move(formula)),
      m_clock(&QDateTime::currentDateTime)
{
}

QString ReportCommands::text(int id) const { return m_publics.Catalogue(id); }

bool ReportCommands::DoCrystalReport(int destination, const QString &reportName, bool byRun)
{
    const bool preview = destination == ReportRequest::Preview;
    bool previewOpen = false;
    bool busy = false;
    try {
        ReportRequest request;
        request.when = m_clock();
        request.layout = reportName.trimmed();
        request.destination = destination;
        request.folder = ExportTypes::PathOfFile(m_publics.ResultPath);

        m_host.showSearchInfo(text(TextSearching));
        m_dialogs.setBusy(true);
        busy = true;

        const QueryFields::Formula formula = m_formula(byRun);
        request.formula = formula.text;
        const std::optional<int> selected = m_host.selectedExportCode();
        request.exportCode = selected ? *selected : m_host.selectFirstExportType();

        m_host.hideSearchInfo();
        m_dialogs.setBusy(false);
        busy = false;

        if (preview) {
            m_host.openPreview(text(TextPreviewCaption));
            previewOpen = true;
        }

        // A formula that could not be built is reported like one the report
        // layer refuses: nothing is run.
        ReportOutcome outcome;
        if (!formula.error.isEmpty())
            outcome.errorText = formula.error;
        else
            outcome = m_engine.run(request);

        if (!outcome.errorText.isEmpty() || outcome.recordCount == 0) {
            const QString message =
                outcome.errorText.isEmpty()
                    ? text(TextNoMatches)
                    : text(TextSearchError) + QStringLiteral(" '") + outcome.errorText + u'\'';
            m_dialogs.messageBox(message, text(TextSearchTitle), Dialogs::Buttons::Ok,
                                 Dialogs::Icon::Exclamation);
            if (previewOpen)
                m_host.closePreview();
            EventWait::processPendingEvents();
            return false;
        }

        if (destination == ReportRequest::File) {
            m_dialogs.messageBox(text(TextSentToFile) + QStringLiteral(" \r\n'") + outcome.writtenPath +
                                     u'\'',
                                 text(TextToFileTitle), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
            EventWait::processPendingEvents();
        } else if (preview) {
            m_host.showPreview(outcome.document);
        }
        return true;
    } catch (const std::exception &error) {
        m_host.hideSearchInfo();
        if (busy)
            m_dialogs.setBusy(false);
        // The preview never stays up over a report that failed.
        if (previewOpen)
            m_host.closePreview();
        const auto *appError = dynamic_cast<const AppError *>(&error);
        m_dialogs.messageBox(appError ? appError->description() : QString::fromLocal8Bit(error.what()),
                             QString());
        EventWait::processPendingEvents();
        return false;
    }
}

void ReportCommands::mnuFilePrintResults_Click()
{
    DoCrystalReport(ReportRequest::Printer, QStringLiteral("results"), true);
}

void ReportCommands::mnuFilePrintSummary_Click()
{
    DoCrystalReport(ReportRequest::Printer, QStringLiteral("summary"), true);
}

void ReportCommands::reportToFileAsked(int questionId, const QString &reportName)
{
    if (m_dialogs.messageBox(text(questionId), QString(), Dialogs::Buttons::YesNo, Dialogs::Icon::Question) ==
        Dialogs::Answer::Yes)
        DoCrystalReport(ReportRequest::File, reportName, true);
}

void ReportCommands::mnuFileResultsToFile_Click()
{
    reportToFileAsked(TextAskResultsToFile, QStringLiteral("results"));
}

void ReportCommands::mnuFileSummaryToFile_Click()
{
    reportToFileAsked(TextAskSummaryToFile, QStringLiteral("summary"));
}

void ReportCommands::cmdPreview_Click(bool summarySelected)
{
    m_host.keepFrameGeometry();
    const QString name = summarySelected ? QStringLiteral("summary") : QStringLiteral("results");
    if (DoCrystalReport(ReportRequest::Preview, name, false))
        m_host.hideMainForm();
}

} // namespace vesk
