#include "ReportCommands.h"

#include "ExportTypes.h"
#include "ReportData.h"
#include "ReportEngine.h"
#include "ReportHost.h"

#include "Orvel/testprogram/data/DefPublics.h"
#include "common/AppError.h"
#include "common/Dialogs.h"
#include "common/EventWait.h"

#include <QTextDocument>

namespace vesk {

namespace {
constexpr int TextPrintSummary = 10112;
constexpr int TextPrintResults = 10113;
constexpr int TextSummaryToFile = 10114;
constexpr int TextResultsToFile = 10115;
constexpr int TextErrorOccurred = 13070;
constexpr int TextSearching = 13074;
constexpr int TextSearchError = 13075;
constexpr int TextSearchTitle = 13076;
constexpr int TextNoMatches = 13077;
constexpr int TextSentToFile = 13078;
constexpr int TextToFileTitle = 13079;
constexpr int TextPreviewCaption = 20102;
constexpr int TextAskResultsToFile = 13525;
constexpr int TextAskSummaryToFile = 13526;

// While a report is printed, the operator sees that the station waits: the
// busy cursor, and a line in the run information window. The print system is
// asked beside the window's thread, which meanwhile takes no input.
class PrintingNotice {
public:
    PrintingNotice(ReportHost &host, Dialogs &dialogs) : m_host(host), m_busy(dialogs)
    {
        m_host.showWaitInfo(QStringLiteral("Printing the report.  Please wait. . ."));
    }
    ~PrintingNotice() { m_host.hideWaitInfo(); }
    PrintingNotice(const PrintingNotice &) = delete;
    PrintingNotice &operator=(const PrintingNotice &) = delete;

private:
    ReportHost &m_host;
    BusyCursor m_busy;
};

bool isSummary(const QString &reportName)
{
    return reportName.trimmed().compare(QLatin1String("summary"), Qt::CaseInsensitive) == 0;
}

} // namespace

ReportCommands::ReportCommands(DefPublics &publics, ReportEngine &engine, Dialogs &dialogs, ReportHost &host,
                               FormulaSource formula)
    : m_publics(publics), m_engine(engine), m_dialogs(dialogs), m_host(host), m_formula(std::move(formula)),
      m_clock(&QDateTime::currentDateTime)
{
}

QString ReportCommands::text(int id) const { return m_publics.Catalogue(id); }

QString ReportCommands::printTitle(const QString &reportName) const
{
    return Dialogs::captionText(text(isSummary(reportName) ? TextPrintSummary : TextPrintResults));
}

void ReportCommands::tellOutputError(const QString &title, const QString &why)
{
    m_dialogs.messageBox(text(TextErrorOccurred) + QStringLiteral(" '") + why + u'\'', title,
                         Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
}

void ReportCommands::tellFailure(const ReportOutcome &outcome, const QString &reportName)
{
    switch (outcome.failure) {
    case ReportOutcome::Failure::Printing: tellOutputError(printTitle(reportName), outcome.errorText); break;
    case ReportOutcome::Failure::Writing: tellOutputError(text(TextToFileTitle), outcome.errorText); break;
    default: {
        const QString message = outcome.errorText.isEmpty() ? text(TextNoMatches)
                                                            : text(TextSearchError) + QStringLiteral(" '") +
                                                                  outcome.errorText + u'\'';
        m_dialogs.messageBox(message, text(TextSearchTitle), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Exclamation);
    }
    }
}

void ReportCommands::tellWritten(const QString &path)
{
    m_dialogs.messageBox(text(TextSentToFile) + QStringLiteral(" \r\n'") + path + u'\'',
                         text(TextToFileTitle), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void ReportCommands::tellUnexpected(const std::exception &error)
{
    const auto *appError = dynamic_cast<const AppError *>(&error);
    m_dialogs.messageBox(appError ? appError->description() : QString::fromLocal8Bit(error.what()),
                         QString());
}

int ReportCommands::exportCode()
{
    const std::optional<int> selected = m_host.selectedExportCode();
    return selected ? *selected : m_host.selectFirstExportType();
}

ShownReport ReportCommands::shown(const QString &reportName, const ReportOutcome &outcome)
{
    ShownReport report;
    report.data = outcome.data;
    report.document = outcome.document;
    report.printCaption = text(isSummary(reportName) ? TextPrintSummary : TextPrintResults);
    report.exportCaption = text(isSummary(reportName) ? TextSummaryToFile : TextResultsToFile);
    report.print = [this, reportName, data = outcome.data] { PrintShown(reportName, *data); };
    report.exportToFile = [this, reportName, data = outcome.data] { ExportShown(reportName, *data); };
    return report;
}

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

        m_host.showWaitInfo(text(TextSearching));
        m_dialogs.setBusy(true);
        busy = true;

        const QueryFields::Formula formula = m_formula(byRun);
        request.formula = formula.text;
        request.exportCode = exportCode();

        m_host.hideWaitInfo();
        m_dialogs.setBusy(false);
        busy = false;

        if (preview) {
            m_host.openPreview(text(TextPreviewCaption));
            previewOpen = true;
        }

        // A formula that could not be built is reported like one the report
        // layer refuses: nothing is run.
        ReportOutcome outcome;
        if (!formula.error.isEmpty()) {
            outcome.failure = ReportOutcome::Failure::Search;
            outcome.errorText = formula.error;
        } else if (destination == ReportRequest::Printer) {
            const PrintingNotice notice(m_host, m_dialogs);
            outcome = m_engine.run(request);
        } else {
            outcome = m_engine.run(request);
        }

        if (outcome.failure != ReportOutcome::Failure::None || outcome.recordCount == 0) {
            tellFailure(outcome, request.layout);
            if (previewOpen)
                m_host.closePreview();
            EventWait::processPendingEvents();
            return false;
        }

        if (destination == ReportRequest::File) {
            tellWritten(outcome.writtenPath);
            EventWait::processPendingEvents();
        } else if (preview) {
            m_host.showPreview(shown(request.layout, outcome));
        }
        return true;
    } catch (const std::exception &error) {
        m_host.hideWaitInfo();
        if (busy)
            m_dialogs.setBusy(false);
        // The preview never stays up over a report that failed.
        if (previewOpen)
            m_host.closePreview();
        tellUnexpected(error);
        EventWait::processPendingEvents();
        return false;
    }
}

void ReportCommands::PrintShown(const QString &reportName, const ReportData &data)
{
    try {
        QString error;
        {
            const PrintingNotice notice(m_host, m_dialogs);
            error = m_engine.print(data);
        }
        if (!error.isEmpty())
            tellOutputError(printTitle(reportName), error);
    } catch (const std::exception &error) {
        tellUnexpected(error);
    }
}

void ReportCommands::ExportShown(const QString &reportName, const ReportData &data)
{
    try {
        // The offered types as the file dialog's choices, the Configuration
        // tab's type first in view; the name the File menu would give.
        const int preferred = exportCode();
        const QString folder = ExportTypes::PathOfFile(m_publics.ResultPath);
        Dialogs::FileChoice choice;
        choice.title =
            Dialogs::captionText(text(isSummary(reportName) ? TextSummaryToFile : TextResultsToFile));
        QStringList filter;
        const QList<ExportTypes::Entry> offered = ExportTypes::exportList(m_publics.Catalogue);
        for (int i = 0; i < offered.size(); ++i) {
            const QString ext = ExportTypes::extension(offered.at(i).code);
            filter << offered.at(i).text << QStringLiteral("*%1;*%2").arg(ext.toUpper(), ext.toLower());
            if (offered.at(i).code == preferred)
                choice.filterIndex = i + 1;
        }
        choice.filter = filter.join(u'|');
        choice.initialDir = folder;
        choice.fileName = ExportTypes::fileName(folder, reportName, m_clock(), preferred);
        const std::optional<Dialogs::ChosenFile> chosen = m_dialogs.saveFile(choice);
        if (!chosen || chosen->path.trimmed().isEmpty())
            return;

        // The type is the one the name's extension stands for; a name without
        // one gets the type of the filter chosen in the dialog, and its extension.
        const int filtered = chosen->filterIndex >= 1 && chosen->filterIndex <= offered.size()
                                 ? offered.at(chosen->filterIndex - 1).code
                                 : preferred;
        QString path = chosen->path;
        std::optional<int> code = ExportTypes::codeOfFile(path, filtered);
        if (!code) {
            path += ExportTypes::extension(filtered);
            code = filtered;
        }
        QString error;
        {
            const BusyCursor busy(m_dialogs);
            error = ReportEngine::save(data, *code, path);
        }
        if (error.isEmpty())
            tellWritten(path);
        else
            tellOutputError(text(TextToFileTitle), error);
    } catch (const std::exception &error) {
        tellUnexpected(error);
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
