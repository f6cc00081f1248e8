#include "ReportEngine.h"

#include "ExportTypes.h"
#include "FormulaTranslator.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportWriter.h"

#include "common/AppError.h"
#include "common/FileWriting.h"

#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTextDocument>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vesk {

namespace {

// The whole file or nothing: the bytes go to a temporary file beside the
// target, which takes the target's name only once every byte is written,
// flushed and on the disk. Any failure removes the temporary file and leaves
// a file already there as it was. (The file's own commit is not trusted with
// the flush: it has reported success after a flush that failed on a full disk.)
QString saveWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    auto failed = [&](const QString &why) {
        file.cancelWriting();
        return QStringLiteral("The file %1 cannot be written: %2").arg(path, why);
    };
    // Unbuffered, so that a write cut short by a full disk is told with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file.errorString());
    if (const QString problem = writeAllBytes(file, bytes); !problem.isEmpty())
        return failed(problem);
    if (::fsync(file.handle()) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit())
        return QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString());
    return {};
}

} // namespace

ReportEngine::ReportEngine(Database &results, QStringList emptyPhoneTexts)
    : m_results(results), m_emptyPhoneTexts(std::move(emptyPhoneTexts)),
      m_printerSource(&ReportEngine::defaultPrinter)
{
}

std::unique_ptr<QPrinter> ReportEngine::defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

std::unique_ptr<QTextDocument> ReportEngine::document(const ReportData &data)
{
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(ReportWriter::html(data));
    return document;
}

void ReportEngine::setUpPage(QPrinter &printer, const ReportData &data)
{
    printer.setPageOrientation(data.kind == ReportLayout::Kind::Summary ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
}

QString ReportEngine::print(const ReportData &data)
{
    const std::unique_ptr<QPrinter> printer = m_printerSource();
    if (!printer)
        return QStringLiteral("No printer is set up on this computer.");
    setUpPage(*printer, data);
    document(data)->print(printer.get());
    if (printer->printerState() == QPrinter::Error)
        return QStringLiteral("The printer %1 did not take the report.").arg(printer->printerName());
    return {};
}

QString ReportEngine::save(const ReportData &data, int exportCode, const QString &path)
{
    try {
        // An export type this station does not write is refused by the
        // writer before any file is made.
        return saveWhole(path, ReportWriter::write(data, exportCode));
    } catch (const AppError &error) {
        return error.description();
    }
}

ReportOutcome ReportEngine::run(const ReportRequest &request)
{
    ReportOutcome outcome;
    auto failed = [&outcome](ReportOutcome::Failure failure, const QString &why) {
        outcome.failure = failure;
        outcome.errorText = why;
        return outcome;
    };
    auto data = std::make_shared<ReportData>();
    const QString layoutName = request.layout.trimmed();
    try {
        const ReportLayout layout =
            ReportLayout::load(QDir(request.folder).filePath(layoutName + QStringLiteral(".json")));
        const auto scope = layout.kind == ReportLayout::Kind::Summary ? FormulaTranslator::Scope::Summary
                                                                      : FormulaTranslator::Scope::Results;
        const FormulaTranslator::Condition condition =
            FormulaTranslator::translate(request.formula, scope, request.when.date());
        if (!condition.ok())
            return failed(ReportOutcome::Failure::Search, condition.error);
        *data = ReportData::select(m_results, layout, condition, m_emptyPhoneTexts);
    } catch (const AppError &error) {
        return failed(ReportOutcome::Failure::Search, error.description());
    }
    outcome.recordCount = data->recordCount();
    if (outcome.recordCount == 0)
        return outcome;

    switch (request.destination) {
    case ReportRequest::File: {
        const QString path =
            ExportTypes::fileName(request.folder, layoutName, request.when, request.exportCode);
        const QString error = save(*data, request.exportCode, path);
        if (!error.isEmpty())
            return failed(ReportOutcome::Failure::Writing, error);
        outcome.writtenPath = path;
        break;
    }
    case ReportRequest::Printer: {
        const QString error = print(*data);
        if (!error.isEmpty())
            return failed(ReportOutcome::Failure::Printing, error);
        break;
    }
    default:
        outcome.document = document(*data);
        outcome.data = std::move(data);
        break;
    }
    return outcome;
}

} // namespace vesk
