#include "ReportFixtures.h"
#include "tests/common/FakePrintServer.h"
#include "tests/common/PdfReading.h"

#include "Orvel/testprogram/ui/reports/PrintJob.h"
#include "Orvel/testprogram/ui/reports/ReportEngine.h"
#include "tests/common/PeerTiming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vesk;
using vesk::test::FakePrintServer;
using vesk::test::ReportStation;

namespace {

ReportRequest printRequest(const QString &layout, const QString &formula, const QString &folder)
{
    ReportRequest r;
    r.layout = layout;
    r.formula = formula;
    r.destination = ReportRequest::Printer;
    r.folder = folder;
    r.when = QDateTime(QDate(2026, 12, 7), QTime(23, 20, 44));
    return r;
}

// A request's attribute in a group, as the server recorded it (its first value).
QJsonValue attribute(const QJsonObject &request, const char *group, const char *name)
{
    return request.value(QStringLiteral("attributes"))
        .toObject()
        .value(QLatin1String(group))
        .toObject()
        .value(QLatin1String(name))
        .toArray()
        .first();
}

// While it lives, the process's temporary files go to a folder of their own.
class PrivateTemp {
public:
    PrivateTemp() : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_old(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    }
    ~PrivateTemp()
    {
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    PrivateTemp(const PrivateTemp &) = delete;
    PrivateTemp &operator=(const PrivateTemp &) = delete;

    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir m_dir;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// Printing to a queue of the print system, against a print server of the
// test's own: the station submits the job and hears the queue's answer.
class tst_PrintJob : public QObject {
    Q_OBJECT

private slots:
    void theQueuesAnswerIsHeard_data();
    void theQueuesAnswerIsHeard();
    void thePrintSystemsVerdictComesInTime_data();
    void thePrintSystemsVerdictComesInTime();
    void theJobCarriesThePrintersSettings_data();
    void theJobCarriesThePrintersSettings();
    void aPrinterThatWritesAFileNeedsNoQueue();
};

void tst_PrintJob::theQueuesAnswerIsHeard_data()
{
    QTest::addColumn<FakePrintServer::Mode>("mode");
    QTest::addColumn<QString>("error"); // a piece of the error; empty: printed
    QTest::addColumn<QStringList>("operations");

    const QString notTaken = QStringLiteral("The printer Counter did not take the report: ");
    QTest::newRow("taken") << FakePrintServer::Mode::Accept << QString()
                           << QStringList{"Create-Job", "Send-Document"};
    QTest::newRow("job refused") << FakePrintServer::Mode::Refuse
                                 << notTaken + QStringLiteral("The queue is not accepting jobs.")
                                 << QStringList{"Create-Job"};
    // A queue that takes the job and refuses its document: the job is not
    // left behind on it either.
    QTest::newRow("document refused") << FakePrintServer::Mode::RefuseDocument
                                      << notTaken + QStringLiteral("The queue cannot print this document.")
                                      << QStringList{"Create-Job", "Send-Document", "Cancel-Job"};
    QTest::newRow("no printer") << FakePrintServer::Mode::NoPrinter
                                << QStringLiteral("No printer is set up on this computer.") << QStringList();
}

void tst_PrintJob::theQueuesAnswerIsHeard()
{
    QFETCH(FakePrintServer::Mode, mode);
    QFETCH(QString, error);
    QFETCH(QStringList, operations);

    FakePrintServer server;
    QVERIFY2(server.started(), "the print server did not start");
    server.setMode(mode);
    ReportStation station;
    ReportEngine engine(station.db); // the system's default printer
    ReportOutcome outcome;
    QStringList leftBehind;
    {
        const PrivateTemp temp;
        outcome = engine.run(
            printRequest(QStringLiteral("summary"), QStringLiteral("{Summary.runId}=2"), station.folder()));
        leftBehind = temp.files();
    }

    QCOMPARE(server.jobOperations(), operations);
    // The job's pages are kept nowhere, whatever the queue said.
    QCOMPARE(leftBehind, QStringList());
    if (error.isEmpty()) {
        QCOMPARE(outcome.errorText, QString());
        QCOMPARE(outcome.failure, ReportOutcome::Failure::None);
        const QJsonObject document = server.requests(QStringLiteral("Send-Document")).first();
        QCOMPARE(attribute(document, "operation", "document-format").toString(),
                 QStringLiteral("application/pdf"));
        const QString path = server.documentPath(document);
        QCOMPARE(test::readFile(path).left(5), QByteArray("%PDF-"));
        const QString text = test::pdfText(path);
        QVERIFY2(text.contains(QStringLiteral("Wendlin")), qPrintable(text));
    } else {
        QCOMPARE(outcome.failure, ReportOutcome::Failure::Printing);
        QVERIFY2(outcome.errorText.startsWith(error), qPrintable(outcome.errorText));
        QCOMPARE(outcome.recordCount, 1);
    }
}

void tst_PrintJob::thePrintSystemsVerdictComesInTime_data()
{
    QTest::addColumn<FakePrintServer::Mode>("mode");
    QTest::addColumn<bool>("switchedOff");
    QTest::addColumn<QString>("error"); // how the error begins ("%1": the server's port); empty: printed
    QTest::addColumn<bool>("drawn");    // whether the pages were drawn
    QTest::addColumn<QStringList>("operations");

    using Mode = FakePrintServer::Mode;
    const QString notTaken = QStringLiteral("The printer Counter did not take the report: ");
    // Rows whose server never answers have their time shrunk to 10 seconds.
    const QString silence = notTaken + QStringLiteral("the print system did not answer within 10 seconds");
    const QStringList created{"Create-Job"};
    QTest::newRow("takes the job") << Mode::Accept << false << QString() << true
                                   << QStringList{"Create-Job", "Send-Document"};
    // The queue is asked before the pages are drawn, so a refusal costs no drawing.
    QTest::newRow("refuses it") << Mode::Refuse << false
                                << notTaken + QStringLiteral("The queue is not accepting jobs.") << false
                                << created;
    QTest::newRow("switched off") << Mode::Accept << true
                                  << QStringLiteral(
                                         "The print system at 127.0.0.1:%1 cannot be reached: nothing "
                                         "there takes a connection.")
                                  << false << QStringList();
    QTest::newRow("silent") << Mode::Silent << false
                            << QStringLiteral(
                                   "The print system at 127.0.0.1:%1 did not answer within 10 seconds.")
                            << false << QStringList();
    QTest::newRow("silent on jobs") << Mode::SilentOnJobs << false << silence << false << created;
    QTest::newRow("silent on the document")
        << Mode::SilentOnDocument << false << silence << true << QStringList{"Create-Job", "Send-Document"};
    QTest::newRow("one byte at a time") << Mode::Dribble << false << silence << false << created;
    QTest::newRow("100 Continue without end")
        << Mode::EndlessContinue << false << silence << false << created;
    QTest::newRow("one endless header line") << Mode::EndlessHeader << false << silence << false << created;
    QTest::newRow("garbled") << Mode::Garbled << false
                             << notTaken + QStringLiteral("the print system gave no answer that can be read")
                             << false << created;
}

// Whatever the print system does, the station has its verdict within the
// time the print system is given, and its window goes on meanwhile (taking
// no input): a server that never answers, or answers a byte at a time, is
// cut off when that time is up.
void tst_PrintJob::thePrintSystemsVerdictComesInTime()
{
    QFETCH(FakePrintServer::Mode, mode);
    QFETCH(bool, switchedOff);
    QFETCH(QString, error);
    QFETCH(bool, drawn);
    QFETCH(QStringList, operations);

    FakePrintServer server;
    QVERIFY2(server.started(), "the print server did not start");
    server.setMode(mode);
    if (switchedOff)
        server.switchOff();
    const bool silent = error.contains(QLatin1String("did not answer"));
    const test::PrintSystemTime time(silent);
    const qint64 bound = time.boundMs();

    // The window goes on while the print system is asked: its timers run,
    // and what is typed meanwhile goes nowhere.
    QLineEdit typedInto;
    typedInto.show();
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, &typedInto, [&] {
        ++ticks;
        QTest::keyClick(&typedInto, Qt::Key_X);
    });
    ticking.start(100);

    int drawings = 0;
    QElapsedTimer clock;
    clock.start();
    const QString outcome = PrintJob::print(
        &ReportEngine::defaultPrinter, QStringLiteral("Test Summary"), [](QPrinter &) {},
        [&drawings](QPrinter &pages) {
            ++drawings;
            QPainter painter(&pages);
            painter.drawText(100, 100, QStringLiteral("Wendlin"));
            return QString();
        });
    const qint64 took = clock.elapsed();
    ticking.stop();

    if (error.isEmpty())
        QCOMPARE(outcome, QString());
    else
        QVERIFY2(
            outcome.startsWith(QString(error).replace(QLatin1String("%1"), QString::number(server.port()))),
            qPrintable(outcome));
    QCOMPARE(drawings > 0, drawn);
    if (!switchedOff)
        QCOMPARE(server.jobOperations(), operations);
    // Room beyond the bound for a sanitizer build on a busy machine; a server
    // that holds the station holds it a minute or for good.
    QVERIFY2(took < bound + 20'000, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(took).arg(bound)));
    if (silent) {
        QVERIFY2(ticks > 0, "the window's timers did not run while the print system was asked");
        QCOMPARE(typedInto.text(), QString());
    }
}

void tst_PrintJob::theJobCarriesThePrintersSettings_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QPrinter::DuplexMode>("duplex");
    QTest::addColumn<bool>("landscape"); // the pages as they arrive
    QTest::addColumn<QString>("sides");

    // The summary's columns go across landscape pages, which turn the
    // two-sided flip to the short edge.
    QTest::newRow("summary, one copy")
        << "summary" << 1 << false << QPrinter::DuplexNone << true << "one-sided";
    QTest::newRow("summary, two sided")
        << "summary" << 2 << false << QPrinter::DuplexAuto << true << "two-sided-short-edge";
    QTest::newRow("results, collated copies")
        << "results" << 3 << true << QPrinter::DuplexLongSide << false << "two-sided-long-edge";
    QTest::newRow("results, two sided")
        << "results" << 1 << false << QPrinter::DuplexAuto << false << "two-sided-long-edge";
}

// The operator's settings of the printer go with the job, as Qt's own print
// engine sends them, and the pages arrive laid out as on that printer.
void tst_PrintJob::theJobCarriesThePrintersSettings()
{
    QFETCH(QString, layout);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QPrinter::DuplexMode, duplex);
    QFETCH(bool, landscape);
    QFETCH(QString, sides);

    FakePrintServer server;
    QVERIFY2(server.started(), "the print server did not start");
    ReportStation station;
    ReportEngine engine(station.db);
    engine.setPrinterSource([&] {
        std::unique_ptr<QPrinter> printer = ReportEngine::defaultPrinter();
        if (printer) {
            printer->setCopyCount(copies);
            printer->setCollateCopies(collate);
            printer->setDuplex(duplex);
        }
        return printer;
    });
    QCOMPARE(
        engine.run(printRequest(layout, QStringLiteral("{Summary.runId}=1"), station.folder())).errorText,
        QString());

    const QList<QJsonObject> created = server.requests(QStringLiteral("Create-Job"));
    QCOMPARE(created.size(), 1);
    const QJsonObject job = created.first();
    QCOMPARE(attribute(job, "operation", "job-name").toString(), layout == QLatin1String("summary")
                                                                     ? QStringLiteral("Test Summary")
                                                                     : QStringLiteral("Test Results"));
    QCOMPARE(attribute(job, "job", "copies").toInt(1), copies);
    QCOMPARE(attribute(job, "job", "Collate").toBool(false), copies > 1 && collate);
    QCOMPARE(attribute(job, "job", "sides").toString(), sides);
    QCOMPARE(attribute(job, "job", "media").toString(), QStringLiteral("A4"));

    const QString path = server.documentPath(server.requests(QStringLiteral("Send-Document")).first());
    const QString info = QString::fromUtf8(test::toolOutput(QStringLiteral("pdfinfo"), {path}));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    QVERIFY2(size.hasMatch(),
             qPrintable(QStringLiteral("pdfinfo (poppler-utils) tells no page size:\n") + info));
    // A4 is 595 by 842 points.
    const double width = size.captured(1).toDouble();
    const double height = size.captured(2).toDouble();
    QCOMPARE(qRound(qMin(width, height)), 595);
    QCOMPARE(qRound(qMax(width, height)), 842);
    QCOMPARE(width > height, landscape);
}

// A printer that writes a PDF file (the tests' and the benchmark's stand-in
// for paper) is drawn on as before: nothing goes to a queue.
void tst_PrintJob::aPrinterThatWritesAFileNeedsNoQueue()
{
    FakePrintServer server;
    QVERIFY2(server.started(), "the print server did not start");
    ReportStation station;
    ReportEngine engine(station.db);
    const QString pdf = station.dir.filePath(QStringLiteral("printed.pdf"));
    engine.setPrinterSource(test::pdfPrinter(pdf));
    QCOMPARE(engine.run(printRequest(QStringLiteral("summary"), QString(), station.folder())).errorText,
             QString());
    QCOMPARE(test::readFile(pdf).left(5), QByteArray("%PDF-"));
    QCOMPARE(server.jobOperations(), QStringList());
}

QTEST_MAIN(tst_PrintJob)
#include "tst_PrintJob.moc"
