#include "PrintJob.h"

#include "PrintConversation.h"

#include "common/EventWait.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <utility>

namespace vesk {

namespace {

QString noPrinter() { return QStringLiteral("No printer is set up on this computer."); }

QString systemNotAnswering(const PrintConversation &talk)
{
    return QStringLiteral("The print system at %1 did not answer within %2 seconds.")
        .arg(PrintLine::serverName())
        .arg(talk.budgetMs() / 1000.0);
}

QString notAnswering(const PrintConversation &talk)
{
    return QStringLiteral("the print system did not answer within %1 seconds").arg(talk.budgetMs() / 1000.0);
}

QString refused(const QString &printer, const QString &why)
{
    return QStringLiteral("The printer %1 did not take the report: %2").arg(printer, why);
}

QString notMade(const QString &printer, const QString &why)
{
    return QStringLiteral("The report for the printer %1 cannot be made: %2").arg(printer, why);
}

// A request to the print system or its answer, freed with this.
struct IppDelete {
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDelete>;

// What an answer to a job's request says: nothing when the queue did what
// was asked; else why not. No answer at all is told by what kept it away,
// never by the library's last error, which need not belong to this request.
QString verdictOf(const IppMessage &answer, http_t *http, const PrintLine &line, const QString &silence)
{
    if (!answer) {
        if (line.cut())
            return silence;
        const http_status_t status = httpGetStatus(http);
        if (status >= HTTP_STATUS_BAD_REQUEST)
            return QStringLiteral("the print system answered \"%1\"")
                .arg(QString::fromUtf8(httpStatus(status)));
        return QStringLiteral("the print system gave no answer that can be read");
    }
    const ipp_status_t status = ippGetStatusCode(answer.get());
    if (status <= IPP_STATUS_OK_CONFLICTING)
        return {};
    const char *message =
        ippGetString(ippFindAttribute(answer.get(), "status-message", IPP_TAG_TEXT), 0, nullptr);
    return message && *message ? QString::fromUtf8(message) : QString::fromUtf8(ippErrorString(status));
}

// The job's options, as Qt's print engine gives them for the same printer:
// the paper, the copies and the sides.
QList<std::pair<QByteArray, QByteArray>> optionsOf(const QPrinter &queue)
{
    QList<std::pair<QByteArray, QByteArray>> options;
    const auto add = [&options](const char *name, const QByteArray &value) { options.append({name, value}); };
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
    case QPrinter::DuplexAuto: add("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge"); break;
    case QPrinter::DuplexLongSide: add("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: add("sides", "two-sided-short-edge"); break;
    }
    // No "landscape": the pages are drawn turned already, and Qt's empty
    // value for it reaches the queue as landscape=false anyway.
    return options;
}

// One job on one queue: made before its pages are drawn, then given them as
// its one document, or cancelled. Each exchange is a step of the
// conversation; a step owns copies of what it sends, as a step cut off may
// end after this object.
class QueueJob {
public:
    QueueJob(PrintConversation &talk, const QPrinter &queue, const QString &title)
        : m_talk(talk), m_printer(queue.printerName()),
          // An instance ("queue/instance") is only a set of options for its
          // queue: the job goes to the queue.
          m_request(std::make_shared<Request>(
              Request{m_printer.section(u'/', 0, 0).toUtf8(), title.toUtf8(), optionsOf(queue), 0}))
    {
    }

    const QString &printer() const { return m_printer; }

    // Asks the queue to take a job; empty when it did.
    QString create()
    {
        auto verdict = std::make_shared<QString>();
        const QString silence = notAnswering(m_talk);
        if (!m_talk.run([request = m_request, verdict, silence](PrintLine &line) {
                Connected connection(line);
                if (!connection.http) {
                    *verdict = connection.why;
                    return;
                }
                ipp_t *ask = request->ask(IPP_OP_CREATE_JOB);
                ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                             request->title.constData());
                request->addOptions(ask);
                const IppMessage answer(
                    cupsDoRequest(connection.http.get(), ask, request->resource().constData()));
                *verdict = verdictOf(answer, connection.http.get(), line, silence);
                if (!verdict->isEmpty())
                    return;
                request->job = ippGetInteger(ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER), 0);
                if (request->job <= 0)
                    *verdict = QStringLiteral("the print system's answer named no job");
            }))
            return refused(m_printer, silence);
        return verdict->isEmpty() ? QString() : refused(m_printer, *verdict);
    }

    // Sends the file `path` as the job's document; empty when the queue took
    // it. A job whose document is not taken whole is cancelled where the
    // print system still answers; the refusal's reason is kept, as the
    // cancelling answers for itself.
    QString send(const QString &path)
    {
        auto verdict = std::make_shared<QString>();
        const QString silence = notAnswering(m_talk);
        if (!m_talk.run([request = m_request, verdict, silence, path](PrintLine &line) {
                Connected connection(line);
                if (!connection.http) {
                    *verdict = connection.why;
                    return;
                }
                http_t *http = connection.http.get();
                const IppMessage ask(request->ask(IPP_OP_SEND_DOCUMENT));
                ippAddInteger(ask.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", request->job);
                ippAddString(ask.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr,
                             request->title.constData());
                ippAddString(ask.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                             CUPS_FORMAT_PDF);
                ippAddBoolean(ask.get(), IPP_TAG_OPERATION, "last-document", 1);
                QFile file(path);
                QString readError;
                if (!file.open(QIODevice::ReadOnly))
                    readError = file.errorString();
                http_status_t status =
                    cupsSendRequest(http, ask.get(), request->resource().constData(), CUPS_LENGTH_VARIABLE);
                // The server may answer before it has the whole document: its
                // answer is read below.
                while (status == HTTP_STATUS_CONTINUE && readError.isEmpty() && !line.cut()) {
                    const QByteArray block = file.read(64 * 1024);
                    if (block.isEmpty()) {
                        if (!file.atEnd())
                            readError = file.errorString();
                        break;
                    }
                    status = cupsWriteRequestData(http, block.constData(), size_t(block.size()));
                }
                const IppMessage answer(cupsGetResponse(http, request->resource().constData()));
                *verdict = verdictOf(answer, http, line, silence);
                if (verdict->isEmpty())
                    *verdict = readError;
                if (!verdict->isEmpty() && !line.cut())
                    request->cancel(http);
            }))
            return refused(m_printer, silence);
        return verdict->isEmpty() ? QString() : refused(m_printer, *verdict);
    }

    // Cancels the job, while the conversation has time for it.
    void cancel()
    {
        m_talk.run([request = m_request](PrintLine &line) {
            const Connected connection(line);
            if (connection.http)
                request->cancel(connection.http.get());
        });
    }

private:
    // What every request of the job names.
    struct Request {
        QByteArray queue;
        QByteArray title;
        QList<std::pair<QByteArray, QByteArray>> options;
        int job;

        QByteArray resource() const { return "/printers/" + queue; }
        // A new request of `operation` for the queue, by this user.
        ipp_t *ask(ipp_op_t operation) const
        {
            ipp_t *request = ippNewRequest(operation);
            char uri[HTTP_MAX_URI];
            httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                             "/printers/%s", queue.constData());
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                         cupsUser());
            return request;
        }
        void addOptions(ipp_t *request) const
        {
            int count = 0;
            cups_option_t *list = nullptr;
            for (const auto &[name, value] : options)
                count = cupsAddOption(name.constData(), value.constData(), count, &list);
            cupsEncodeOptions2(request, count, list, IPP_TAG_OPERATION);
            cupsEncodeOptions2(request, count, list, IPP_TAG_JOB);
            cupsFreeOptions(count, list);
        }
        void cancel(http_t *http) const
        {
            ipp_t *request = ask(IPP_OP_CANCEL_JOB);
            ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
            ippDelete(cupsDoRequest(http, request, resource().constData()));
        }
    };

    // A step's connection, or why there is none.
    struct Connected {
        explicit Connected(PrintLine &line) : http(line.connect(&why))
        {
            if (!http)
                why = QStringLiteral("the print system cannot be reached (%1)").arg(why);
        }
        QString why;
        PrintLine::Connection http;
    };

    PrintConversation &m_talk;
    QString m_printer;
    std::shared_ptr<Request> m_request;
};

bool isQueue(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
}

} // namespace

QString PrintJob::print(const PrinterSource &source, const QString &title,
                        const std::function<void(QPrinter &printer)> &setUp,
                        const std::function<QString(QPrinter &pages)> &draw)
{
    PrintConversation talk(EventWait::scaled(AnswerSeconds * 1000LL));
    // The printer is found beside the window: the default queue is asked of
    // the print system.
    auto found = std::make_shared<std::unique_ptr<QPrinter>>();
    try {
        if (!talk.run([source, found](PrintLine &) { *found = source(); }))
            return systemNotAnswering(talk);
    } catch (const PrintSystemError &error) {
        return error.why;
    }
    if (!*found)
        return noPrinter();
    QPrinter &printer = **found;
    setUp(printer);

    if (!isQueue(printer)) {
        if (const QString why = draw(printer); !why.isEmpty())
            return why;
        if (printer.printerState() == QPrinter::Error)
            return QStringLiteral("The printer %1 did not take the report.").arg(printer.printerName());
        return {};
    }

    QueueJob job(talk, printer, title);
    if (const QString why = job.create(); !why.isEmpty())
        return why;
    // Readable by this user alone, and removed with this object whatever
    // happens below.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("vesk-print-XXXXXX.pdf")));
    const auto cancelled = [&job](const QString &why) {
        job.cancel();
        return notMade(job.printer(), why);
    };
    if (!file.open())
        return cancelled(file.errorString());
    file.close();
    {
        QPrinter pages(QPrinter::HighResolution);
        pages.setOutputFileName(file.fileName());
        pages.setOutputFormat(QPrinter::PdfFormat);
        pages.setResolution(printer.resolution());
        pages.setPageLayout(printer.pageLayout());
        pages.setFullPage(printer.fullPage());
        pages.setDocName(title);
        if (const QString why = draw(pages); !why.isEmpty())
            return cancelled(why);
        if (pages.printerState() == QPrinter::Error)
            return cancelled(QStringLiteral("its pages cannot be written to %1").arg(file.fileName()));
    }
    return job.send(file.fileName());
}

std::unique_ptr<QPrinter> PrintJob::defaultQueue()
{
    PrintLine *line = PrintLine::current();
    if (!line) {
        // Outside a conversation, one of its own with the same time.
        PrintConversation own(EventWait::scaled(AnswerSeconds * 1000LL));
        auto queue = std::make_shared<std::unique_ptr<QPrinter>>();
        if (!own.run([queue](PrintLine &) { *queue = defaultQueue(); }))
            throw PrintSystemError{systemNotAnswering(own)};
        return std::move(*queue);
    }
    const QString server = PrintLine::serverName();
    QString name;
    {
        QString why;
        const PrintLine::Connection http = line->connect(&why);
        if (!http)
            throw PrintSystemError{
                QStringLiteral("The print system at %1 cannot be reached: %2.").arg(server, why)};
        cups_dest_t *dest = cupsGetNamedDest(http.get(), nullptr, nullptr);
        if (!dest) {
            if (line->cut())
                return nullptr; // the conversation tells the silence
            if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
                return nullptr;
            throw PrintSystemError{
                QStringLiteral("The print system at %1 gave no answer that can be read.").arg(server)};
        }
        name = QString::fromUtf8(dest->name);
        if (dest->instance)
            name += u'/' + QString::fromUtf8(dest->instance);
        cupsFreeDests(1, dest);
    }
    // Qt's own look-up of the queue, for its paper, resolution and settings.
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (line->cut())
        return nullptr;
    if (info.isNull())
        throw PrintSystemError{QStringLiteral("The print system at %1 gave no description of the printer %2.")
                                   .arg(server, name)};
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace vesk
