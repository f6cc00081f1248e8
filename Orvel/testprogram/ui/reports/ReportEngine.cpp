#include "ReportEngine.h"

#include "ColumnWidths.h"
#include "ExportTypes.h"
#include "FormulaTranslator.h"
#include "PrintJob.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportSlices.h"
#include "ReportWriter.h"
#include "TextLayoutLimits.h"

#include "common/AppError.h"
#include "common/FileWriting.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cerrno>
#include <cmath>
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

// The report's type size, and the smallest it is made to keep its words
// whole within the page; in points.
constexpr qreal ReportPointSize = 9;
constexpr qreal SmallestPointSize = 6;
constexpr qreal PointSizeStep = 0.5;
// The printed page's margin, all round.
constexpr qreal PageMarginMillimetres = 15;

} // namespace

ReportEngine::ReportEngine(Database &results, QStringList emptyPhoneTexts)
    : m_results(results), m_emptyPhoneTexts(std::move(emptyPhoneTexts)),
      m_printerSource(&ReportEngine::defaultPrinter)
{
}

std::unique_ptr<QPrinter> ReportEngine::defaultPrinter() { return PrintJob::defaultQueue(); }

std::unique_ptr<QTextDocument> ReportEngine::document(const ReportData &data)
{
    auto document = std::make_unique<QTextDocument>();
    // The same type on paper whatever the desktop's font size.
    QFont font = document->defaultFont();
    font.setPointSizeF(ReportPointSize);
    document->setDefaultFont(font);
    // Free text breaks between its words; a page breaks a word only where
    // it is wider than its column can be (render).
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(option);
    document->setHtml(ReportWriter::pageHtml(data));
    return document;
}

void ReportEngine::setUpPage(QPrinter &printer, const ReportData &data)
{
    printer.setPageOrientation(data.kind == ReportLayout::Kind::Summary ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    printer.setPageMargins(
        QMarginsF(PageMarginMillimetres, PageMarginMillimetres, PageMarginMillimetres, PageMarginMillimetres),
        QPageLayout::Millimeter);
}

std::unique_ptr<QTextDocument> ReportEngine::fitted(const QTextDocument &report, QPaintDevice &device)
{
    // No layout is made here: the fitting measures the text itself, and a
    // layout would lay the whole report out again after every change.
    std::unique_ptr<QTextDocument> pages(report.clone());
    pages->setUndoRedoEnabled(false); // nothing here is undone
    pages->setDocumentMargin(0);
    QFont font = pages->defaultFont();
    const qreal footer = 2 * QFontMetricsF(font, &device).lineSpacing();
    pages->setPageSize(QSizeF(device.width(), device.height() - footer));
    // Where the tables' words do not fit whole across the page, the report
    // is set smaller: by the share they lack, a step at least, as the cells'
    // padding does not shrink with the type. At the smallest size the words
    // that still do not fit break at their column's edge.
    for (;;) {
        const bool smallest = font.pointSizeF() - PointSizeStep < SmallestPointSize;
        const qreal room = ColumnWidths::fit(*pages, device, smallest);
        if (room >= 1 || smallest)
            break;
        const qreal scaled = std::floor(font.pointSizeF() * room / PointSizeStep) * PointSizeStep;
        font.setPointSizeF(std::clamp(scaled, SmallestPointSize, font.pointSizeF() - PointSizeStep));
        pages->setDefaultFont(font);
    }
    return pages;
}

QString ReportEngine::paint(QTextDocument &pages, QPrinter &printer)
{
    const QSizeF body = pages.pageSize();
    const qreal footer = printer.height() - body.height();
    // A report too long for one layout is laid out in slices, one after the
    // other (ReportSlices). What a slice's last page holds goes on to the next
    // slice, which lays it out again at the top of a new page, so the pages
    // are filled as one layout fills them.
    const ReportSlices slices(pages, printer);
    QPainter painter(&printer);
    if (!painter.isActive())
        return {}; // the printer's state tells why
    painter.setFont(pages.defaultFont());
    int printed = 0;
    for (qsizetype first = 0; first < slices.count();) {
        const qsizetype last = slices.end(first);
        const bool whole = first == 0 && last == slices.count();
        ReportSlices::Slice slice = whole ? ReportSlices::Slice{} : slices.slice(first, last);
        QTextDocument &document = whole ? pages : *slice.document;
        // Laid out on the printer itself, so the page's printable width and
        // the text are measured in the same pixels. The layout is given the
        // printer before the page: given a page, it starts laying the text
        // out at once.
        document.setPageSize(QSizeF());
        document.documentLayout()->setPaintDevice(&printer);
        document.setPageSize(body);
        // A row too tall for the layout by itself comes out with a height
        // that is none, and no page of it would show.
        const qreal height = document.documentLayout()->documentSize().height();
        if (!(height > 0 && height < TextLayoutLimits::LargestPosition))
            return QStringLiteral("The report cannot be printed: a row of it is longer than a page "
                                  "layout can hold.");
        int pageCount = document.pageCount();
        qreal lastBottom = body.height(); // where the last page's drawing ends
        first = last;
        if (!whole && last < slices.count() && pageCount > 1) {
            if (const auto cut = slices.cut(slice, (pageCount - 1) * body.height())) {
                // Drawn up to the page where the unit before the cut ends,
                // and that page down to where the cut starts.
                const int lastPage = int(std::ceil(cut->ends / body.height())) - 1;
                pageCount = std::max(lastPage, 0) + 1;
                lastBottom = std::clamp(cut->top - lastPage * body.height(), qreal(0), body.height());
                first = cut->unit;
            }
        }
        for (int page = 0; page < pageCount; ++page, ++printed) {
            if (printed > 0)
                printer.newPage();
            const qreal bottom = page + 1 == pageCount ? lastBottom : body.height();
            const QRectF area(QPointF(0, page * body.height()), QSizeF(body.width(), bottom));
            painter.save();
            painter.translate(0, -area.top());
            painter.setClipRect(area);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = area;
            context.palette.setColor(QPalette::Text, Qt::black); // not a dark desktop's light text
            document.documentLayout()->draw(&painter, context);
            painter.restore();
            painter.drawText(QRectF(0, body.height(), body.width(), footer), Qt::AlignRight | Qt::AlignBottom,
                             QString::number(printed + 1));
        }
        if (whole)
            break;
    }
    return {};
}

QString ReportEngine::render(const QTextDocument &report, QPrinter &printer)
{
    return paint(*fitted(report, printer), printer);
}

QString ReportEngine::print(const ReportData &data)
{
    return PrintJob::print(
        m_printerSource, data.title, [&data](QPrinter &printer) { setUpPage(printer, data); },
        [&data](QPrinter &pages) { return render(*document(data), pages); });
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
            FormulaTranslator::translate(request.formula, scope, request.when.date(), m_emptyPhoneTexts);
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
