#include "ReportEngine.h"

#include "ExportTypes.h"
#include "FormulaTranslator.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportWriter.h"

#include "common/AppError.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTextDocument>

namespace vesk {

ReportEngine::ReportEngine(Database &results)
    : m_results(results), m_printerSource(&ReportEngine::defaultPrinter)
{
}

std::unique_ptr<QPrinter> ReportEngine::defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

ReportOutcome ReportEngine::run(const ReportRequest &request)
{
    ReportOutcome outcome;
    try {
        const QString layoutName = request.layout.trimmed();
        const ReportLayout layout =
            ReportLayout::load(QDir(request.folder).filePath(layoutName + QStringLiteral(".json")));
        const auto scope = layout.kind == ReportLayout::Kind::Summary ? FormulaTranslator::Scope::Summary
                                                                      : FormulaTranslator::Scope::Results;
        const FormulaTranslator::Condition condition =
            FormulaTranslator::translate(request.formula, scope, request.when.date());
        if (!condition.ok()) {
            outcome.errorText = condition.error;
            return outcome;
        }
        const ReportData data = ReportData::select(m_results, layout, condition);
        outcome.recordCount = data.recordCount();
        if (outcome.recordCount == 0)
            return outcome;

        if (request.destination == ReportRequest::File) {
            // An export type this station does not write is refused by the
            // writer before any file is made.
            const QByteArray bytes = ReportWriter::write(data, request.exportCode);
            const QString path =
                ExportTypes::fileName(request.folder, layoutName, request.when, request.exportCode);
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
                outcome.errorText =
                    QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString());
                return outcome;
            }
            outcome.writtenPath = path;
            return outcome;
        }

        auto document = std::make_shared<QTextDocument>();
        document->setHtml(ReportWriter::html(data));
        if (request.destination == ReportRequest::Printer) {
            const std::unique_ptr<QPrinter> printer = m_printerSource();
            if (!printer) {
                outcome.errorText = QStringLiteral("No printer is set up on this computer.");
                return outcome;
            }
            document->print(printer.get());
            if (printer->printerState() == QPrinter::Error) {
                outcome.errorText =
                    QStringLiteral("The printer %1 did not take the report.").arg(printer->printerName());
                return outcome;
            }
        }
        outcome.document = std::move(document);
    } catch (const AppError &error) {
        outcome.errorText = error.description();
    }
    return outcome;
}

} // namespace vesk
