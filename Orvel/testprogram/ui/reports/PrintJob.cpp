#include "PrintJob.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <memory>

namespace vesk {

namespace {

// How long the print system may stay silent within a job before the job is
// given up, in seconds: a server that never answers must not hold the
// station for ever.
constexpr double SilenceSeconds = 60;
// How long connecting to the print system may take, in milliseconds.
constexpr int ConnectMs = 30'000;

struct HttpClose {
    void operator()(http_t *http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

// The job's options, as Qt's print engine gives them for the same printer:
// the paper, the copies and the sides.
class Options {
public:
    explicit Options(const QPrinter &queue)
    {
        const QPageLayout layout = queue.pageLayout();
        add("media", layout.pageSize().key().toUtf8());
        if (queue.copyCount() > 1) {
            add("copies", QByteArray::number(queue.copyCount()));
            if (queue.collateCopies())
                add("Collate", "True");
        }
        const bool portrait = layout.orientation() == QPageLayout::Portrait;
        switch (queue.duplex()) {
        case QPrinter::DuplexNone: add("sides", "one-sided"); break;
        case QPrinter::DuplexAuto:
            add("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
            break;
        case QPrinter::DuplexLongSide: add("sides", "two-sided-long-edge"); break;
        case QPrinter::DuplexShortSide: add("sides", "two-sided-short-edge"); break;
        }
        // No "landscape": the pages are drawn turned already, and Qt's empty
        // value for it reaches the queue as landscape=false anyway.
    }
    ~Options() { cupsFreeOptions(m_count, m_options); }
    Options(const Options &) = delete;
    Options &operator=(const Options &) = delete;

    int count() const { return m_count; }
    cups_option_t *options() const { return m_options; }

private:
    void add(const char *name, const QByteArray &value)
    {
        m_count = cupsAddOption(name, value.constData(), m_count, &m_options);
    }

    int m_count = 0;
    cups_option_t *m_options = nullptr;
};

QString lastCupsError() { return QString::fromUtf8(cupsLastErrorString()); }

} // namespace

QString PrintJob::submit(const QPrinter &queue, const QString &title,
                         const std::function<QString(QPrinter &pages)> &draw)
{
    const QString printer = queue.printerName();
    auto refused = [&printer](const QString &why) {
        return QStringLiteral("The printer %1 did not take the report: %2").arg(printer, why);
    };
    auto notMade = [&printer](const QString &why) {
        return QStringLiteral("The report for the printer %1 cannot be made: %2").arg(printer, why);
    };

    // Readable by this user alone, and removed with this object whatever
    // happens below.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("vesk-print-XXXXXX.pdf")));
    if (!file.open())
        return notMade(file.errorString());
    file.close();
    {
        QPrinter pages(QPrinter::HighResolution);
        pages.setOutputFileName(file.fileName());
        pages.setOutputFormat(QPrinter::PdfFormat);
        pages.setResolution(queue.resolution());
        pages.setPageLayout(queue.pageLayout());
        pages.setFullPage(queue.fullPage());
        pages.setDocName(title);
        if (const QString why = draw(pages); !why.isEmpty())
            return notMade(why);
        if (pages.printerState() == QPrinter::Error)
            return notMade(QStringLiteral("its pages cannot be written to %1").arg(file.fileName()));
    }
    if (!file.open())
        return notMade(file.errorString());

    // The server the client library is pointed at (CUPS_SERVER, its client
    // settings, or the local one). An instance ("queue/instance") is only a
    // set of options for its queue: the job goes to the queue.
    const Connection http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectMs, nullptr));
    if (!http)
        return refused(QStringLiteral("the print system cannot be reached: %1").arg(lastCupsError()));
    httpSetTimeout(http.get(), SilenceSeconds, nullptr, nullptr);
    const QByteArray name = printer.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray jobTitle = title.toUtf8();
    const Options options(queue);

    const int job =
        cupsCreateJob(http.get(), name.constData(), jobTitle.constData(), options.count(), options.options());
    if (job == 0)
        return refused(lastCupsError());
    // The job is cancelled when its document is not taken whole; the
    // refusal's reason is kept, as the cancelling answers for itself.
    auto cancelled = [&](const QString &why) {
        cupsCancelJob2(http.get(), name.constData(), job, 0);
        return refused(why);
    };
    if (cupsStartDocument(http.get(), name.constData(), job, jobTitle.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return cancelled(lastCupsError());
    QString readError;
    for (;;) {
        const QByteArray block = file.read(64 * 1024);
        if (block.isEmpty()) {
            if (!file.atEnd())
                readError = file.errorString();
            break;
        }
        // The server may answer before it has the whole document: its
        // answer is read below.
        if (cupsWriteRequestData(http.get(), block.constData(), size_t(block.size())) != HTTP_STATUS_CONTINUE)
            break;
    }
    const ipp_status_t answer = cupsFinishDocument(http.get(), name.constData());
    if (answer > IPP_STATUS_OK_CONFLICTING)
        return cancelled(lastCupsError());
    if (!readError.isEmpty())
        return cancelled(readError);
    return {};
}

} // namespace vesk
