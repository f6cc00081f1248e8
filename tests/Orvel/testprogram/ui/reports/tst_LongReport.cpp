// Reports longer than the text layout can lay out in one piece: it keeps a
// position down a document as a 26.6 fixed-point number in 32 bits, so a
// document laid out taller than 2^31 / 64 device pixels came out as one blank
// page. A fine printer gets there in few pages; the report is printed to a
// PDF at such a resolution and its pages read back.

#include "tests/common/PdfReading.h"

#include "Orvel/testprogram/ui/reports/ReportData.h"
#include "Orvel/testprogram/ui/reports/ReportEngine.h"
#include "Orvel/testprogram/ui/reports/ReportSlices.h"
#include "Orvel/testprogram/ui/reports/TextLayoutLimits.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>

using namespace vesk;
using namespace vesk::test;

namespace {

// A line's mark, found once on the pages where the line is printed.
QString mark(int line) { return QStringLiteral("L%1X").arg(line, 6, 10, QLatin1Char('0')); }

// A summary of `rows` runs: one table.
ReportData summary(int rows)
{
    ReportData data;
    data.title = QStringLiteral("Test Summary");
    data.kind = ReportLayout::Kind::Summary;
    data.headings = {QStringLiteral("Run"), QStringLiteral("Serial No."), QStringLiteral("Test Plan")};
    data.widths = {6, 20, 25};
    data.kinds = {ReportFields::ValueKind::Number, ReportFields::ValueKind::Code,
                  ReportFields::ValueKind::Text};
    for (int r = 1; r <= rows; ++r) {
        data.rows << QStringList{QString::number(r), mark(r),
                                 QStringLiteral("Extended Receiver and Transmitter Check")};
        data.runIds << r;
    }
    return data;
}

// A results report of three runs, the second of `lines` lines, the others
// of two.
ReportData results(int lines)
{
    ReportData data;
    data.title = QStringLiteral("Test Results");
    data.kind = ReportLayout::Kind::Results;
    data.headings = {QStringLiteral("Run"), QStringLiteral("First"), QStringLiteral("Test"),
                     QStringLiteral("Measured"), QStringLiteral("Result")};
    data.widths = {6, 12, 40, 15, 6};
    data.kinds = {ReportFields::ValueKind::Number, ReportFields::ValueKind::Text,
                  ReportFields::ValueKind::Text, ReportFields::ValueKind::Number,
                  ReportFields::ValueKind::Code};
    data.headerColumns = 2;
    int line = 0;
    for (const int run : {1, 2, 3}) {
        for (int l = 0; l < (run == 2 ? lines : 2); ++l) {
            data.rows << QStringList{QString::number(run), QStringLiteral("Maximiliana"),
                                     QStringLiteral("Receiver Sensitivity, Channel 1013 Low"), mark(++line),
                                     QStringLiteral("Pass")};
            data.runIds << run;
        }
    }
    return data;
}

} // namespace

class tst_LongReport : public QObject {
    Q_OBJECT

private slots:
    void everyPageIsPrinted_data()
    {
        QTest::addColumn<bool>("resultsReport");
        QTest::addColumn<int>("lines");      // the summary's, or the long run's
        QTest::addColumn<int>("resolution"); // of the printer, in dots per inch
        // At 25,000 dots per inch an A4 page, upright or across, is laid out
        // some 170,000 to 260,000 pixels tall, so the layout's limit comes
        // after 130 to 200 pages; at 50,000, after 66 to 99, and the columns'
        // widths are too many pixels for the layout to hold as such.
        // A copy of a fitted document (as a benchmark's floor prints) keeps
        // its margins in its root frame alone.
        QTest::addColumn<bool>("copied");
        QTest::newRow("summary, one table") << false << 6000 << 25000 << false;
        QTest::newRow("results, one run longer than the limit, a copy") << true << 6000 << 25000 << true;
        QTest::newRow("summary, 50,000 dots per inch") << false << 3200 << 50000 << false;
    }

    // Every page is printed, numbered one after the other and filled; every
    // line is on them once, in order; and each page that goes on with a table begins
    // with its head again: the summary's headings, or the run's fields and
    // its lines' headings.
    void everyPageIsPrinted()
    {
        QFETCH(bool, resultsReport);
        QFETCH(int, lines);
        QFETCH(int, resolution);
        QFETCH(bool, copied);
        const ReportData data = resultsReport ? results(lines) : summary(lines);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
        qreal pageHeight = 0;
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setResolution(resolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            ReportEngine::setUpPage(printer, data);
            pageHeight = printer.height();
            if (copied) {
                const std::unique_ptr<QTextDocument> fitted =
                    ReportEngine::fitted(*ReportEngine::document(data), printer);
                const std::unique_ptr<QTextDocument> copy(fitted->clone());
                QCOMPARE(ReportEngine::paint(*copy, printer), QString());
            } else {
                QCOMPARE(ReportEngine::render(*ReportEngine::document(data), printer), QString());
            }
        }
        const int pages = pdfPageCount(pdf);
        // Taller than the layout can lay out at once.
        QVERIFY2(pages * pageHeight > TextLayoutLimits::LargestPosition,
                 qPrintable(QStringLiteral("only %1 pages").arg(pages)));

        const QStringList texts = pdfPageTexts(pdf);
        QCOMPARE(texts.size(), pages);
        static const QRegularExpression marks(QStringLiteral("L\\d{6}X"));
        QStringList found;
        QList<int> linesOnPage;
        for (int p = 0; p < pages; ++p) {
            const QStringList lines = texts.at(p).trimmed().split(u'\n');
            QCOMPARE(lines.constLast().trimmed(), QString::number(p + 1));
            linesOnPage << 0;
            for (const QRegularExpressionMatch &match : marks.globalMatch(texts.at(p))) {
                found << match.captured();
                ++linesOnPage.last();
            }
            // A page that goes on with a table begins with its head again.
            const bool head = data.headerColumns > 0
                                  ? lines.size() > 2 && lines.at(0).startsWith(QStringLiteral("Run: ")) &&
                                        lines.at(1) == QStringLiteral("Test Measured Result")
                                  : lines.at(0) == QStringLiteral("Run Serial No. Test Plan");
            QVERIFY2(p == 0 || head, qPrintable(QStringLiteral("page %1 begins:\n").arg(p + 1) +
                                                QStringList(lines.mid(0, 3)).join(u'\n')));
        }
        // The pages between the first and the last are as full as each other,
        // where the slices meet too.
        const QList<int> middle = linesOnPage.mid(1, pages - 2);
        const auto [fewest, most] = std::minmax_element(middle.cbegin(), middle.cend());
        QVERIFY2(*most - *fewest <= 1, qPrintable(QStringLiteral("page %1 holds %2 lines, page %3 %4")
                                                      .arg(fewest - middle.cbegin() + 2)
                                                      .arg(*fewest)
                                                      .arg(most - middle.cbegin() + 2)
                                                      .arg(*most)));
        QStringList expected;
        for (int r = 1; r <= data.rows.size(); ++r)
            expected << mark(r);
        QCOMPARE(found.size(), expected.size());
        QCOMPARE(found, expected);
    }
};

QTEST_MAIN(tst_LongReport)
#include "tst_LongReport.moc"
