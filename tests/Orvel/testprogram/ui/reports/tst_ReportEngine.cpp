#include "ReportFixtures.h"
#include "tests/common/PdfReading.h"

#include "Orvel/testprogram/data/DatabaseError.h"
#include "Orvel/testprogram/ui/reports/ExportTypes.h"
#include "Orvel/testprogram/ui/reports/ReportData.h"
#include "Orvel/testprogram/ui/reports/ReportEngine.h"
#include "Orvel/testprogram/ui/reports/ReportLayout.h"
#include "Orvel/testprogram/ui/reports/ReportWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>

#include <unistd.h>

using namespace vesk;
using namespace vesk::test;

namespace {

const QDateTime When(QDate(2026, 12, 12), QTime(23, 20, 44));

ReportRequest request(const QString &layout, const QString &formula, int destination, const QString &folder,
                      int exportCode = ExportTypes::CommaSeparatedValues)
{
    ReportRequest r;
    r.layout = layout;
    r.formula = formula;
    r.destination = destination;
    r.exportCode = exportCode;
    r.folder = folder;
    r.when = When;
    return r;
}

// The rows as a reader of that format sees them: headings first.
QList<QStringList> flatRows(const ReportData &data)
{
    QList<QStringList> rows{data.headings};
    rows += data.rows;
    return rows;
}

// The HTML and RTF files show a results report run by run: each run's line
// headings above its lines, the run's own fields in a line above them.
QList<QStringList> groupedRows(const ReportData &data)
{
    QList<QStringList> rows;
    for (int r = 0; r < data.rows.size(); ++r) {
        if (r == 0 || (data.headerColumns > 0 && data.startsRun(r)))
            rows << data.headings.mid(data.headerColumns);
        rows << data.rows.at(r).mid(data.headerColumns);
    }
    return rows;
}

QList<QStringList> fixedWidthRows(const QByteArray &bytes, const QList<int> &widths, int skipLines)
{
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts).mid(skipLines);
    for (const QString &line : lines) {
        QStringList cells;
        int at = 0;
        for (int width : widths) {
            cells << line.mid(at, width).trimmed();
            at += width + 1;
        }
        rows << cells;
    }
    return rows;
}

// An export file as a reader of its format sees it (readback.py's JSON):
// rows of cells, each a text, or for a workbook a [kind, value] pair.
QJsonArray readBack(const QString &kind, const QString &path)
{
    return QJsonDocument::fromJson(
               toolOutput(QStringLiteral("python3"),
                          {QStringLiteral(VESK_TEST_TOOLS_DIR "/readback.py"), kind, path}))
        .array();
}

QList<QStringList> textRows(const QJsonArray &rows)
{
    QList<QStringList> result;
    for (const QJsonValue &row : rows) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        result << cells;
    }
    return result;
}

QString readerKind(int code)
{
    switch (code) {
    case ExportTypes::TabSeparatedValues: return QStringLiteral("tsv");
    case ExportTypes::TabSeparatedText: return QStringLiteral("ttx");
    case ExportTypes::CommaSeparatedValues: return QStringLiteral("csv");
    case ExportTypes::CharacterSeparatedValues: return QStringLiteral("chr");
    case ExportTypes::Dif: return QStringLiteral("dif");
    default: return ExportTypes::isHtml(code) ? QStringLiteral("html") : QStringLiteral("xlsx");
    }
}

// The workbook the fixture's reports make, cell by cell as "kind:value": "n" a
// number, "d" a date, "t" a time, "s" a text; nothing for an empty cell.
const QStringList SummaryWorkbook{
    "n:1|d:2026-12-07|t:10:20:30|s:Dovy|s:Perkwin|s:(123) 555-0101|s:Zephyr 200|s:ABC123 HEX|s:Quick Check|"
    "n:2|n:1|s:No||s:A_B",
    "n:2|d:2026-12-01|t:10:20:30|s:Kyvo|s:Wendlin|s:(123) 555-0202|s:Zephyr 200|s:987ABC123 HEX|"
    "s:Quick Check|n:1|n:1|s:Yes||s:Big Store",
    "n:3|d:2025-06-30|t:10:20:30|s:Dov|s:Müller|s:(509) 555-1212|s:Zephyr 200|s:XYZ HEX|s:Quick Check|"
    "n:4|n:0|s:No||s:AxB",
    "n:4|d:2026-12-10|t:10:20:30|s:Ann, \"Jo\"|s:O'Brien|s:(619) 555-0404|s:Zephyr 200|s:QQ1 HEX|"
    "s:Quick Check|n:1|n:0|s:No||s:Big Store",
};

QStringList resultsWorkbook()
{
    const QString testSet = "|s:Zephyr 200|%1|s:Quick Check|s:ZR7361C|s:A.01.02|s:US1234|";
    const QString run1 =
        "n:1|d:2026-12-07|t:10:20:30|s:Dovy|s:Perkwin|s:(123) 555-0101" + testSet.arg("s:ABC123 HEX");
    const QString run2 =
        "n:2|d:2026-12-01|t:10:20:30|s:Kyvo|s:Wendlin|s:(123) 555-0202" + testSet.arg("s:987ABC123 HEX");
    const QString run3 =
        "n:3|d:2025-06-30|t:10:20:30|s:Dov|s:Müller|s:(509) 555-1212" + testSet.arg("s:XYZ HEX");
    const QString run4 =
        "n:4|d:2026-12-10|t:10:20:30|s:Ann, \"Jo\"|s:O'Brien|s:(619) 555-0404" + testSet.arg("s:QQ1 HEX");
    // A value with its unit is the number alone.
    return {run1 + "s:Rx Level|n:1.5|n:0|n:3|s:Pass",  run1 + "s:Tx Power|n:12|n:10|n:20|s:Pass",
            run1 + "s:Rho|n:0.9|n:0.94|n:1|s:FAIL",    run2 + "s:Rx Level|n:2.5|n:0|n:3|s:Pass",
            run2 + "s:Tx Power|n:25|n:10|n:20|s:FAIL", run3 + "s:Rx Level|n:1|n:0|n:3|s:Pass",
            run3 + "s:Tx Power|n:15|n:10|n:20|s:Pass", run3 + "s:Rho|n:0.97|n:0.94|n:1|s:Pass",
            run3 + "s:Audio|n:3|n:1|n:5|s:Pass",       run4 + "s:Rx Level|n:0.5|n:0|n:3|s:Pass"};
}

// A workbook cell as readback.py gives it, from its "kind:value" form.
QJsonValue workbookCell(const QString &cell)
{
    if (cell.isEmpty())
        return QString();
    const QString kind = cell.section(u':', 0, 0);
    const QString value = cell.section(u':', 1);
    if (kind == QLatin1String("n"))
        return QJsonArray{kind, value.toDouble()};
    return QJsonArray{kind, value};
}

QList<QStringList> trimmed(QList<QStringList> rows, const QList<int> &widths)
{
    for (QStringList &row : rows)
        for (int c = 0; c < row.size(); ++c)
            row[c] = row.at(c).left(widths.at(c)).trimmed();
    return rows;
}

// A last name, an operator and a store, each one word too long for its column.
const char *const LongWords[] = {"Wolfeschlegelsteinhausenbergerdorff",
                                 "alexandra.konstantinopoulou@example.com",
                                 "STORE_NORTHGATE_SHOPPING_CENTRE_0042"};

// Runs as a busy counter stores them: long names, plan, store and test
// titles, and the dates, times, phone numbers, serial numbers and values that
// a printed page must keep whole.
void addLongRuns(ReportStation &station)
{
    struct LongRun {
        int id;
        const char *first, *last, *serial, *store, *date, *time, *phone, *plan, *operatorName;
    };
    const LongRun runs[] = {
        {5, "Maximiliana", "Vandersteen-Oppenheimer", "A1000049C5F2B7 MEID", "Northgate Shopping Centre",
         "2026-12-13", "10:08:29", "(509) 555-1234", "Extended Receiver and Transmitter Check",
         "Alexandra Konstantinopoulou"},
        {6, "Jean-Baptiste Emmanuel", "Featherstonehaugh", "352099001761481 IMEI",
         "Riverside Retail Park Unit 14", "2026-11-30", "23:59:58", "(619) 555-9876",
         "Full Audio, Rho and Power Sweep", "Bartholomew Okonkwo"},
        {7, "Wolfgang", "Schwarzenegger-Huntington", "SN-20261213-0004587", "Main Street Service Counter",
         "2026-01-02", "07:45:01", "(212) 555-0147", "Quick Check", "Marie-Claire Dubois"},
        {8, "Annabelle", "Fitzgerald", "00A1B2C3D4E5F6 ESN", "Airport Terminal 2 Kiosk", "2025-10-31",
         "18:30:12", "(808) 555-3321", "Receiver Sensitivity Low, Middle and High Band", "Sam Lee"},
        // Words that no column of a page holds whole.
        {9, "Griselda", LongWords[0], "SN-20261214-0000009", LongWords[2], "2026-12-14", "09:15:00",
         "(123) 555-0101", "Quick Check", LongWords[1]},
    };
    for (const LongRun &run : runs) {
        station.addRun(run.id, run.first, run.last, run.serial, run.store, run.date, run.phone, 12, 3, "No",
                       {{"Receiver Sensitivity, Channel 1013 Low", QStringLiteral(" -10%1.5 dBm").arg(run.id),
                         " -110 dBm", " -90 dBm", "Pass"},
                        {"Transmitter Power Control Upper Limit", QStringLiteral(" 2%1.25 dBm").arg(run.id),
                         " 20 dBm", " 30 dBm", "FAIL"}});
        station.db.execute(QStringLiteral("UPDATE Summary SET TestTime = ?, TestPlan = ?, OperatorName = ?, "
                                          "PhoneModel = 'Zephyr 200 Plus Ultra', TSSN = ? WHERE RunID = ?"),
                           {QString::fromUtf8(run.time), QString::fromUtf8(run.plan),
                            QString::fromUtf8(run.operatorName), QStringLiteral("US98765%1").arg(run.id),
                            run.id});
    }
}

// How many times `piece` stands whole on one of a text's lines.
int linesHolding(const QStringList &lines, const QString &piece)
{
    int times = 0;
    for (const QString &line : lines)
        times += int(line.count(piece));
    return times;
}

// The widths of the columns of each table of a document.
QList<QList<QTextLength>> columnWidths(const QTextDocument &document)
{
    QList<QList<QTextLength>> widths;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (const auto *table = qobject_cast<QTextTable *>(frame))
            widths << table->format().columnWidthConstraints();
    }
    return widths;
}

// A word a PDF reader finds on a page, and where it begins and ends across
// the page.
struct PdfWord {
    QString text;
    qreal left = 0;
    qreal right = 0;
};

// A PDF's words with their boxes, in the order they were drawn.
QList<PdfWord> pdfWords(const QString &pdf)
{
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    const QString boxes = QString::fromUtf8(
        toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    QList<PdfWord> words;
    for (const QRegularExpressionMatch &match : word.globalMatch(boxes))
        words << PdfWord{match.captured(3), match.captured(1).toDouble(), match.captured(2).toDouble()};
    return words;
}

QString withoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s+"))); }

// A PDF's pages as pictures, 72 pixels to the inch.
QList<QImage> pdfPages(const QString &pdf)
{
    const QString prefix = pdf + QStringLiteral("-page");
    toolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), pdf, prefix});
    const QFileInfo info(prefix);
    QList<QImage> pages;
    for (const QString &name :
         QDir(info.path()).entryList({info.fileName() + QStringLiteral("*.png")}, QDir::Files, QDir::Name))
        pages << QImage(QDir(info.path()).filePath(name));
    return pages;
}

// The first and last column of a page's top `rows` rows that hold ink;
// {-1, -1} where they are blank.
std::pair<int, int> inkedColumns(const QImage &page, int rows)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < std::min(rows, page.height()); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 160) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// Which page of a PDF, if any, has ink past its right margin, taken to be as
// wide as the left one (where the ink starts).
QString pastTheMargin(const QList<QImage> &pages)
{
    for (int p = 0; p < pages.size(); ++p) {
        const QImage &page = pages.at(p);
        const auto [left, right] = inkedColumns(page, int(page.height()));
        const int margin = int(page.width()) - 1 - left;
        if (right > margin + 2)
            return QStringLiteral("page %1 reaches %2 past the margin at %3")
                .arg(p + 1)
                .arg(right)
                .arg(margin);
    }
    return {};
}

// Lays a fitted document out on the printer as the report's pages are laid out.
void layOut(QTextDocument &pages, QPrinter &printer)
{
    const QSizeF body = pages.pageSize();
    pages.setPageSize(QSizeF());
    pages.documentLayout()->setPaintDevice(&printer);
    pages.setPageSize(body);
}

// Where a table cell's text starts across a laid-out page (after its
// padding), and where its first line's letters lie.
struct CellText {
    qreal cellLeft = 0;
    QRectF text;
    int lines = 0;
};
CellText cellText(const QTextDocument &pages, const QTextTableCell &cell)
{
    const QTextBlock block = cell.firstCursorPosition().block();
    const QTextLayout *layout = block.layout();
    const QPointF origin = pages.documentLayout()->blockBoundingRect(block).topLeft();
    return {origin.x(), layout->lineAt(0).naturalTextRect().translated(origin), layout->lineCount()};
}

} // namespace

class tst_ReportEngine : public QObject {
    Q_OBJECT

private slots:
    void recordCountsPerFormula_data();
    void recordCountsPerFormula();
    void injectedTextNeverRuns_data();
    void injectedTextNeverRuns();
    void everyExportReadsBack_data();
    void everyExportReadsBack();
    void exportListHoldsWhatIsWritten();
    void twoExportsInOneSecondKeepBoth();
    void noMatchWritesNothing();
    void refusalsAreErrorTexts();
    void noPrinterIsAnError();
    void printsToPdf();
    void previewDocumentHoldsTheRows();
    void formulaLikeTextsStayText_data();
    void formulaLikeTextsStayText();
    void failedWriteLeavesNoFile_data();
    void failedWriteLeavesNoFile();
    void emptyPhoneShowsBlank();
    void summaryGoesAcrossTheLandscapePage();
    void printedPagesKeepValuesWhole_data();
    void printedPagesKeepValuesWhole();
    void valueWiderThanThePageStillPrinted();
    void storedBlanksArePrinted();
    void blanksAtTheEndTakeNoRoom_data();
    void blanksAtTheEndTakeNoRoom();
    void squeezedPagesKeepCodesWhole_data();
    void squeezedPagesKeepCodesWhole();
    void continuedTablesRepeatTheirHead_data();
    void continuedTablesRepeatTheirHead();
};

void tst_ReportEngine::recordCountsPerFormula_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("summaryCount");
    QTest::addColumn<int>("resultsCount");

    QTest::newRow("every run") << QString() << 4 << 10;
    QTest::newRow("by run") << QStringLiteral("{Summary.runId}=4") << 1 << 1;
    QTest::newRow("serial") << QStringLiteral("{Summary.PhoneSN} = 'ABC123 HEX'") << 1 << 3;
    QTest::newRow("serial wildcard") << QStringLiteral("Uppercase({Summary.PhoneSN}) LIKE '*ABC* HEX'") << 2
                                     << 5;
    QTest::newRow("date") << QStringLiteral("{Summary.Date} = Date(2026,12,07)") << 1 << 3;
    QTest::newRow("count") << QStringLiteral("{Summary.TotalPass}>=2") << 2 << 7;
    QTest::newRow("last seven days") << QStringLiteral("{Summary.Date} > Last7Days") << 2 << 4;
    QTest::newRow("year to date") << QStringLiteral("{Summary.Date}>YearToDate  ") << 3 << 6;
    QTest::newRow("underscore is a character") << QStringLiteral("{Summary.StoreID} = 'A_B'") << 1 << 3;
    QTest::newRow("single-character wildcard")
        << QStringLiteral("Uppercase({Summary.StoreID}) LIKE 'A?B'") << 2 << 7;
    QTest::newRow("store and partial phone")
        << QStringLiteral(
               "{Summary.StoreID} = 'A_B' AND Uppercase({Summary.PhoneNumber}) LIKE '(123) 555-\?\?\?\?'")
        << 1 << 3;
    QTest::newRow("failed line") << QStringLiteral("{TestResults.Pass}='FAIL'") << 2 << 2;
    QTest::newRow("measured as number") << QStringLiteral("ToNumber({TestResults.Measured}) > 10") << 3 << 3;
    QTest::newRow("quote in value") << QStringLiteral("{Summary.LastName} = 'O''Brien'") << 1 << 1;
    QTest::newRow("two fields")
        << QStringLiteral("Uppercase({Summary.FirstName}) LIKE 'DOV*' AND {Summary.TotalPass}>=2") << 2 << 7;
    QTest::newRow("case ignored") << QStringLiteral("{Summary.TestAborted}='yes'") << 1 << 2;
    QTest::newRow("case ignored in patterns") << QStringLiteral("{Summary.LastName} LIKE 'mü*'") << 1 << 4;
    QTest::newRow("ordering ignores case") << QStringLiteral("{Summary.LastName} < 'p'") << 2 << 5;
}

void tst_ReportEngine::recordCountsPerFormula()
{
    QFETCH(QString, formula);
    QFETCH(int, summaryCount);
    QFETCH(int, resultsCount);

    ReportStation station;
    ReportEngine engine(station.db);
    const ReportOutcome summary =
        engine.run(request(QStringLiteral("summary"), formula, ReportRequest::Preview, station.folder()));
    QCOMPARE(summary.errorText, QString());
    QCOMPARE(summary.recordCount, summaryCount);
    const ReportOutcome results =
        engine.run(request(QStringLiteral("results"), formula, ReportRequest::Preview, station.folder()));
    QCOMPARE(results.errorText, QString());
    QCOMPARE(results.recordCount, resultsCount);
}

void tst_ReportEngine::injectedTextNeverRuns_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("parses");

    QTest::newRow("statement") << QStringLiteral("{Summary.RunID} = 1; DROP TABLE Summary")
                               << QStringLiteral("DROP") << false;
    QTest::newRow("always true") << QStringLiteral("{Summary.TotalPass}>=3 OR 1=1") << QStringLiteral("1=1")
                                 << false;
    QTest::newRow("comment") << QStringLiteral("{Summary.RunID} = 1 -- AND {Summary.RunID} = 2")
                             << QStringLiteral("--") << false;
    QTest::newRow("SQL in Date") << QStringLiteral("{Summary.Date} = Date(2026,1,1) OR (SELECT 1)")
                                 << QStringLiteral("SELECT 1") << false;
    QTest::newRow("name with a quote")
        << QStringLiteral("{Summary.RunID\" OR \"1} = 1") << QStringLiteral("OR") << false;
    QTest::newRow("quote closing a value")
        << QStringLiteral("{Summary.FirstName} = 'x'' OR ''1''=''1'") << QStringLiteral("OR '1'") << true;
    QTest::newRow("statement in a value") << QStringLiteral("{Summary.City} = '''; DELETE FROM Summary; --'")
                                          << QStringLiteral("DELETE") << true;
}

void tst_ReportEngine::injectedTextNeverRuns()
{
    QFETCH(QString, formula);
    QFETCH(QString, payload);
    QFETCH(bool, parses);

    ReportStation station;
    QStringList statements;
    station.db.setStatementHook([&](const QString &sql) { statements << sql; });
    ReportEngine engine(station.db);
    const ReportOutcome outcome =
        engine.run(request(QStringLiteral("summary"), formula, ReportRequest::Preview, station.folder()));
    QCOMPARE(outcome.errorText.isEmpty(), parses);
    QCOMPARE(outcome.recordCount, 0);
    QCOMPARE(statements.size(), parses ? 1 : 0);
    for (const QString &sql : statements)
        QVERIFY2(!sql.contains(payload), qPrintable(sql));
    station.db.setStatementHook({});
    QCOMPARE(station.db.scalar(QStringLiteral("SELECT COUNT(*) FROM Summary")).toInt(), 4);
}

void tst_ReportEngine::everyExportReadsBack_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("layout");

    for (int code : ExportTypes::supportedCodes()) {
        for (const char *layout : {"summary", "results"})
            QTest::addRow("%d %s", code, layout) << code << QString::fromLatin1(layout);
    }
}

void tst_ReportEngine::everyExportReadsBack()
{
    QFETCH(int, code);
    QFETCH(QString, layout);

    ReportStation station;
    ReportEngine engine(station.db);
    const ReportOutcome outcome =
        engine.run(request(layout, QString(), ReportRequest::File, station.folder(), code));
    QCOMPARE(outcome.errorText, QString());
    QCOMPARE(outcome.recordCount, layout == QLatin1String("summary") ? 4 : 10);
    QCOMPARE(QFileInfo(outcome.writtenPath).fileName(),
             layout.toUpper() + QStringLiteral(" 2026-12-12 23-20-44") + ExportTypes::extension(code));

    const ReportData data = ReportData::select(
        station.db, ReportLayout::load(station.dir.filePath(layout + QStringLiteral(".json"))),
        FormulaTranslator::Condition{});
    QFile file(outcome.writtenPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    if (code == ExportTypes::RecordStyle || code == ExportTypes::Text) {
        const bool headed = code == ExportTypes::Text;
        QList<QStringList> expected = headed ? flatRows(data) : data.rows;
        QCOMPARE(fixedWidthRows(bytes, data.widths, headed ? 1 : 0), trimmed(expected, data.widths));
        if (headed)
            QVERIFY(bytes.startsWith(data.title.toUtf8() + '\n'));
        return;
    }
    if (code == ExportTypes::RichText) {
        // No RTF reader here: check the structure and that every cell is there.
        QVERIFY(bytes.startsWith("{\\rtf1\\ansi"));
        QCOMPARE(bytes.count('{') - bytes.count("\\{"), bytes.count('}') - bytes.count("\\}"));
        QCOMPARE(int(bytes.count("\\row")), int(groupedRows(data).size()));
        QVERIFY(bytes.contains("M\\u252?ller"));
        if (data.headerColumns > 0) {
            QVERIFY(bytes.contains("Run: 3   Date: 2025-06-30"));
            QVERIFY(bytes.contains("First: Ann, \"Jo\""));
        } else {
            QVERIFY(bytes.contains(" Ann, \"Jo\"\\cell"));
        }
        return;
    }

    const QJsonArray rows = readBack(readerKind(code), outcome.writtenPath);
    if (!ExportTypes::isExcel(code)) {
        QList<QStringList> read = textRows(rows);
        if (ExportTypes::isHtml(code) && data.headerColumns > 0) {
            // Each run's table starts with a row of the run's own fields, as
            // stored, each after its heading.
            QList<int> runStarts;
            for (int r = 0; r < data.rows.size(); ++r) {
                if (data.startsRun(r))
                    runStarts << r;
            }
            QList<QStringList> lines;
            qsizetype run = 0;
            for (const QStringList &row : read) {
                if (row.size() != 1) {
                    lines << row;
                    continue;
                }
                QVERIFY(run < runStarts.size());
                for (int c = 0; c < data.headerColumns; ++c) {
                    const QString pair = data.headings.at(c) + QStringLiteral(":\u00a0") +
                                         data.rows.at(runStarts.at(run)).at(c);
                    QVERIFY2(row.at(0).contains(pair), qPrintable(pair + QStringLiteral(" in ") + row.at(0)));
                }
                ++run;
            }
            QCOMPARE(run, runStarts.size());
            read = lines;
        }
        QCOMPARE(read, ExportTypes::isHtml(code) ? groupedRows(data) : flatRows(data));
        return;
    }
    // The workbook: headings as text, then every cell as what it is.
    QCOMPARE(rows.size(), data.rows.size() + 1);
    QJsonArray headings;
    for (const QString &heading : data.headings)
        headings << QJsonArray{QStringLiteral("s"), heading};
    QCOMPARE(rows.at(0).toArray(), headings);
    const QStringList workbook = layout == QLatin1String("summary") ? SummaryWorkbook : resultsWorkbook();
    QCOMPARE(workbook.size(), data.rows.size());
    for (int r = 0; r < data.rows.size(); ++r) {
        const QJsonArray cells = rows.at(r + 1).toArray();
        const QStringList expectedCells = workbook.at(r).split(u'|');
        QCOMPARE(expectedCells.size(), data.headings.size());
        for (int c = 0; c < expectedCells.size(); ++c) {
            const QJsonValue expected = workbookCell(expectedCells.at(c));
            const QJsonValue found = c < cells.size() ? cells.at(c) : QJsonValue(QString());
            QVERIFY2(found == expected,
                     qPrintable(
                         QStringLiteral("row %1 column %2: %3 instead of %4")
                             .arg(r + 1)
                             .arg(data.headings.at(c))
                             .arg(QString::fromUtf8(
                                      QJsonDocument(QJsonArray{found}).toJson(QJsonDocument::Compact)),
                                  QString::fromUtf8(
                                      QJsonDocument(QJsonArray{expected}).toJson(QJsonDocument::Compact)))));
        }
    }
    // What a spreadsheet sums: the counts and the measured values are numbers.
    const int passed = int(data.headings.indexOf(QStringLiteral("Passed")));
    const int measured = int(data.headings.indexOf(QStringLiteral("Measured")));
    const int numeric = passed >= 0 ? passed : measured;
    QVERIFY(numeric >= 0);
    QCOMPARE(rows.at(1).toArray().at(numeric).toArray().at(0).toString(), QStringLiteral("n"));
}

void tst_ReportEngine::exportListHoldsWhatIsWritten()
{
    const QList<ExportTypes::Entry> list = ExportTypes::exportList(&catalogueText);
    QStringList texts;
    QList<int> codes;
    for (const auto &entry : list) {
        texts << entry.text;
        codes << entry.code;
    }
    QCOMPARE(codes, ExportTypes::supportedCodes());
    QCOMPARE(codes, (QList<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 15, 19, 20, 21, 22}));
    QCOMPARE(texts.first(), QStringLiteral("Record Style"));
    QVERIFY(!texts.contains(QStringLiteral("Crystal Reports")));
    QVERIFY(!texts.contains(QStringLiteral("Word for Windows")));

    // A slot whose text is "~" is left out.
    const auto withGap = ExportTypes::exportList(
        [](int id) { return id == 12302 ? QStringLiteral("~") : QStringLiteral("text %1").arg(id); });
    QCOMPARE(withGap.size(), list.size() - 1);
    QCOMPARE(withGap.at(1).code, int(ExportTypes::Text));

    // The stored setting counts the twenty slots: its default 14 is Rich Text.
    QCOMPARE(ExportTypes::codeOfSlot(catalogueText(12321).trimmed().toInt()), int(ExportTypes::RichText));
    QCOMPARE(ExportTypes::codeOfSlot(19), int(ExportTypes::Netscape));
    QCOMPARE(ExportTypes::codeOfSlot(20), std::nullopt);
    QCOMPARE(ExportTypes::slotOfCode(ExportTypes::Excel50), 16);
    QCOMPARE(ExportTypes::slotOfCode(14), std::nullopt);
}

void tst_ReportEngine::twoExportsInOneSecondKeepBoth()
{
    ReportStation station;
    ReportEngine engine(station.db);
    const auto ask = request(QStringLiteral("summary"), QString(), ReportRequest::File, station.folder());
    const ReportOutcome first = engine.run(ask);
    const ReportOutcome second = engine.run(ask);
    const ReportOutcome third = engine.run(ask);
    QCOMPARE(QFileInfo(first.writtenPath).fileName(), QStringLiteral("SUMMARY 2026-12-12 23-20-44.CSV"));
    QCOMPARE(QFileInfo(second.writtenPath).fileName(), QStringLiteral("SUMMARY 2026-12-12 23-20-44 (2).CSV"));
    QCOMPARE(QFileInfo(third.writtenPath).fileName(), QStringLiteral("SUMMARY 2026-12-12 23-20-44 (3).CSV"));
    for (const auto &outcome : {first, second, third})
        QVERIFY(QFileInfo(outcome.writtenPath).size() > 0);
}

void tst_ReportEngine::noMatchWritesNothing()
{
    ReportStation station;
    ReportEngine engine(station.db);
    const ReportOutcome outcome =
        engine.run(request(QStringLiteral("results"), QStringLiteral("{Summary.runId}=99"),
                           ReportRequest::File, station.folder()));
    QCOMPARE(outcome.errorText, QString());
    QCOMPARE(outcome.recordCount, 0);
    QVERIFY(outcome.writtenPath.isEmpty());
    QCOMPARE(QDir(station.folder()).entryList({QStringLiteral("*.CSV")}, QDir::Files), QStringList());
}

void tst_ReportEngine::refusalsAreErrorTexts()
{
    ReportStation station;
    ReportEngine engine(station.db);

    auto missing =
        engine.run(request(QStringLiteral("monthly"), QString(), ReportRequest::Preview, station.folder()));
    QVERIFY(missing.errorText.contains(QStringLiteral("monthly.json")));

    QVERIFY(writeFile(
        station.dir.filePath(QStringLiteral("bad.json")),
        R"({"title": "x", "kind": "summary", "columns": [{"field": "RunID; DROP TABLE Summary"}]})"));
    auto badColumn =
        engine.run(request(QStringLiteral("bad"), QString(), ReportRequest::Preview, station.folder()));
    QVERIFY(badColumn.errorText.contains(QStringLiteral("unknown column")));

    const QStringList filesBefore = QDir(station.folder()).entryList(QDir::Files);
    auto lotus =
        engine.run(request(QStringLiteral("summary"), QString(), ReportRequest::File, station.folder(), 11));
    QCOMPARE(lotus.errorText, QStringLiteral("The export file type 11 is not written by this station."));
    QVERIFY(lotus.writtenPath.isEmpty());
    QCOMPARE(QDir(station.folder()).entryList(QDir::Files), filesBefore);

    auto parse = engine.run(request(QStringLiteral("summary"), QStringLiteral("{Summary,TotalPass}>5"),
                                    ReportRequest::Preview, station.folder()));
    QVERIFY(parse.errorText.contains(QStringLiteral("{Summary,TotalPass}")));
    QCOMPARE(parse.failure, ReportOutcome::Failure::Search);
    QVERIFY(!parse.document);

    // The engine's own refusal of the search is told the same way, with the engine's words.
    station.db.setStatementHook([](const QString &sql) {
        if (sql.startsWith(QStringLiteral("SELECT")))
            throw DatabaseError(DatabaseError::Engine, QStringLiteral("parser stack overflow (injected)"));
    });
    auto engineRefused = engine.run(request(QStringLiteral("summary"), QStringLiteral("{Summary.City} = 'A'"),
                                            ReportRequest::Preview, station.folder()));
    station.db.setStatementHook({});
    QCOMPARE(engineRefused.failure, ReportOutcome::Failure::Search);
    QVERIFY(engineRefused.errorText.contains(QStringLiteral("parser stack overflow (injected)")));
    QVERIFY(!engineRefused.document);

    // The layouts can be read, but the export folder cannot be written.
    QVERIFY(QFile::setPermissions(station.folder(), QFile::ReadOwner | QFile::ExeOwner));
    auto readOnly =
        engine.run(request(QStringLiteral("summary"), QString(), ReportRequest::File, station.folder()));
    QVERIFY(QFile::setPermissions(station.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (QFileInfo(station.folder()).isWritable() && getuid() == 0)
        QSKIP("running as root: a read-only folder can still be written");
    QVERIFY(readOnly.errorText.contains(QStringLiteral("cannot be written")));
    QCOMPARE(readOnly.failure, ReportOutcome::Failure::Writing);
}

void tst_ReportEngine::noPrinterIsAnError()
{
    ReportStation station;
    ReportEngine engine(station.db);
    engine.setPrinterSource([] { return std::unique_ptr<QPrinter>(); });
    const ReportOutcome outcome =
        engine.run(request(QStringLiteral("summary"), QString(), ReportRequest::Printer, station.folder()));
    QVERIFY(!outcome.errorText.isEmpty());
    QCOMPARE(outcome.failure, ReportOutcome::Failure::Printing);
    QVERIFY(!outcome.document);
}

void tst_ReportEngine::printsToPdf()
{
    ReportStation station;
    ReportEngine engine(station.db);
    const QString pdf = station.dir.filePath(QStringLiteral("printed.pdf"));
    engine.setPrinterSource(pdfPrinter(pdf));
    const ReportOutcome outcome =
        engine.run(request(QStringLiteral("results"), QStringLiteral("{Summary.runId}=1"),
                           ReportRequest::Printer, station.folder()));
    QCOMPARE(outcome.errorText, QString());
    QCOMPARE(outcome.recordCount, 3);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(file.size() > 1000);
}

void tst_ReportEngine::previewDocumentHoldsTheRows()
{
    ReportStation station;
    ReportEngine engine(station.db);
    const ReportOutcome outcome =
        engine.run(request(QStringLiteral("summary"), QStringLiteral("{Summary.runId}=4"),
                           ReportRequest::Preview, station.folder()));
    QVERIFY(outcome.document);
    const QString text = outcome.document->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Test Summary")));
    QVERIFY(text.contains(QStringLiteral("Ann, \"Jo\"")));
    QVERIFY(text.contains(QStringLiteral("O'Brien")));
    QVERIFY(!text.contains(QStringLiteral("Perkwin")));
}

void tst_ReportEngine::formulaLikeTextsStayText_data()
{
    QTest::addColumn<int>("code");
    for (int code : {ExportTypes::CommaSeparatedValues, ExportTypes::CharacterSeparatedValues,
                     ExportTypes::TabSeparatedText, ExportTypes::TabSeparatedValues, ExportTypes::Dif})
        QTest::addRow("%s", qPrintable(readerKind(code))) << code;
}

// A customer's text that a spreadsheet would run as a formula reaches the
// cell as text (a leading apostrophe); numbers, signed ones too, stay numbers.
void tst_ReportEngine::formulaLikeTextsStayText()
{
    QFETCH(int, code);
    ReportData data;
    data.title = QStringLiteral("Test Summary");
    data.headings = {QStringLiteral("Name"), QStringLiteral("Value")};
    data.widths = {40, 10};
    data.kinds = {ReportFields::ValueKind::Text, ReportFields::ValueKind::Number};
    data.rows = {{QStringLiteral("=HYPERLINK(\"http://x.example\",\"y\")"), QStringLiteral("-3.5")},
                 {QStringLiteral("+1 555 0101"), QStringLiteral(" 1.5")},
                 {QStringLiteral("@SUM(A1:A9)"), QStringLiteral("+5")},
                 {QStringLiteral(" -2+3"), QStringLiteral("-")},
                 {QStringLiteral("Dovy - Perkwin"), QStringLiteral("1e3")}};
    data.runIds = {1, 2, 3, 4, 5};
    const QList<QStringList> expected = {
        data.headings,
        {QStringLiteral("'=HYPERLINK(\"http://x.example\",\"y\")"), QStringLiteral("-3.5")},
        {QStringLiteral("'+1 555 0101"), QStringLiteral(" 1.5")},
        {QStringLiteral("'@SUM(A1:A9)"), QStringLiteral("+5")},
        {QStringLiteral("' -2+3"), QStringLiteral("'-")},
        {QStringLiteral("Dovy - Perkwin"), QStringLiteral("1e3")}};

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export") + ExportTypes::extension(code));
    QCOMPARE(ReportEngine::save(data, code, path), QString());
    QCOMPARE(textRows(readBack(readerKind(code), path)), expected);
}

void tst_ReportEngine::failedWriteLeavesNoFile_data()
{
    QTest::addColumn<int>("code");
    for (int code : {ExportTypes::CommaSeparatedValues, ExportTypes::Html30, ExportTypes::Excel50,
                     ExportTypes::RichText})
        QTest::addRow("%s", qPrintable(ExportTypes::extension(code))) << code;
}

// A disk that fills up while an export is written: the export is reported as
// failed, no file (not even an empty one) is left, and a file it was to
// replace keeps its content.
void tst_ReportEngine::failedWriteLeavesNoFile()
{
    QFETCH(int, code);
    ReportStation station;
    ReportEngine engine(station.db);
    const QString existing = station.dir.filePath(QStringLiteral("kept") + ExportTypes::extension(code));
    QVERIFY(writeFile(existing, "the export of last week"));
    const QStringList before = QDir(station.folder()).entryList(QDir::Files | QDir::Hidden);
    const ReportData data = ReportData::select(
        station.db, ReportLayout::load(station.dir.filePath(QStringLiteral("results.json"))),
        FormulaTranslator::Condition{});

    QString replaceError;
    ReportOutcome outcome;
    {
        const FileSizeLimit fullDisk(64);
        replaceError = ReportEngine::save(data, code, existing);
        outcome = engine.run(
            request(QStringLiteral("results"), QString(), ReportRequest::File, station.folder(), code));
    }
    QVERIFY(!replaceError.isEmpty());
    QCOMPARE(readFile(existing), QByteArray("the export of last week"));
    QCOMPARE(outcome.failure, ReportOutcome::Failure::Writing);
    QVERIFY2(!outcome.errorText.isEmpty(), "an export that failed was taken as written");
    QVERIFY(outcome.writtenPath.isEmpty());
    QCOMPARE(QDir(station.folder()).entryList(QDir::Files | QDir::Hidden), before);

    // With room on the disk again the same export is written whole.
    QCOMPARE(ReportEngine::save(data, code, existing), QString());
    QVERIFY(QFileInfo(existing).size() > 64);
}

void tst_ReportEngine::emptyPhoneShowsBlank()
{
    ReportStation station;
    station.db.execute(QStringLiteral("UPDATE Summary SET PhoneNumber = '(___) ___-____' WHERE RunID = 2"));
    ReportEngine engine(station.db, {QStringLiteral("(___) ___-____"), QStringLiteral("_______________")});
    const ReportOutcome outcome =
        engine.run(request(QStringLiteral("summary"), QString(), ReportRequest::Preview, station.folder()));
    QCOMPARE(outcome.recordCount, 4);
    const int phone = int(outcome.data->headings.indexOf(QStringLiteral("Phone")));
    QCOMPARE(outcome.data->rows.at(0).at(phone), QStringLiteral("(123) 555-0101"));
    QCOMPARE(outcome.data->rows.at(1).at(phone), QString());
    QVERIFY(!outcome.document->toPlainText().contains(QStringLiteral("___")));
    // What is stored stays as it was, and a search for it still finds it.
    QCOMPARE(station.db.scalar(QStringLiteral("SELECT PhoneNumber FROM Summary WHERE RunID = 2")).toString(),
             QStringLiteral("(___) ___-____"));
    const ReportOutcome found = engine.run(request(QStringLiteral("summary"),
                                                   QStringLiteral("{Summary.PhoneNumber} = '(___) ___-____'"),
                                                   ReportRequest::Preview, station.folder()));
    QCOMPARE(found.recordCount, 1);
}

// The summary's fourteen columns are laid out across a landscape page, on
// paper as in the preview; the results report stays upright.
void tst_ReportEngine::summaryGoesAcrossTheLandscapePage()
{
    ReportStation station;
    ReportEngine engine(station.db);
    for (const char *layout : {"summary", "results"}) {
        const ReportOutcome outcome =
            engine.run(request(QLatin1String(layout), QString(), ReportRequest::Preview, station.folder()));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        ReportEngine::setUpPage(printer, *outcome.data);
        QCOMPARE(printer.pageLayout().orientation(),
                 qstrcmp(layout, "summary") == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    // The headings never break inside, even where the columns are squeezed
    // narrower than the page gives them.
    const ReportOutcome summary =
        engine.run(request(QStringLiteral("summary"), QString(), ReportRequest::Preview, station.folder()));
    QTextDocument &document = *summary.document;
    document.setTextWidth(600);
    document.documentLayout()->documentSize();
    for (const QString &heading : summary.data->headings) {
        const QTextCursor found = document.find(heading);
        QVERIFY2(!found.isNull(), qPrintable(heading));
        QVERIFY2(found.block().layout()->lineCount() == 1,
                 qPrintable(heading + QStringLiteral(" is broken")));
    }
}

void tst_ReportEngine::printedPagesKeepValuesWhole_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("headings");    // the table's heading line, in order
    QTest::addColumn<QStringList>("whole");   // the columns whose values stay on one line
    QTest::addColumn<QStringList>("mayWrap"); // the columns whose values may take lines
    QTest::newRow("summary") << QStringLiteral("summary")
                             << QStringLiteral("Run Date Time First Last Phone Model Serial No. Test Plan "
                                               "Passed Failed Aborted Operator Store")
                             << QStringList{"Run",        "Date",   "Time",   "Phone",
                                            "Serial No.", "Passed", "Failed", "Aborted"}
                             << QStringList{"First", "Last", "Model", "Test Plan", "Operator", "Store"};
    QTest::newRow("results") << QStringLiteral("results")
                             << QStringLiteral("Test Measured Lower Upper Result")
                             << QStringList{"Run",        "Date",     "Time",         "Phone",
                                            "Serial No.", "Firmware", "Test Set No.", "Measured",
                                            "Lower",      "Upper",    "Result"}
                             << QStringList{"First", "Last", "Model", "Test Plan", "Test Set", "Test"};
}

// The reports as the printer puts them on paper (a PDF stands in for it),
// read back by a PDF reader: a date, a time, a count, a measured value, a
// phone number and a serial number stay whole on one line; names, plan,
// store, operator and test titles may take several lines and are all there,
// each word whole but for the few wider than any column; and the table spans
// the page from margin to margin.
void tst_ReportEngine::printedPagesKeepValuesWhole()
{
    QFETCH(QString, layout);
    QFETCH(QString, headings);
    QFETCH(QStringList, whole);
    QFETCH(QStringList, mayWrap);
    ReportStation station;
    addLongRuns(station);
    ReportEngine engine(station.db);
    const QString pdf = station.dir.filePath(layout + QStringLiteral(".pdf"));
    engine.setPrinterSource(pdfPrinter(pdf));
    QCOMPARE(engine.run(request(layout, QString(), ReportRequest::Printer, station.folder())).errorText,
             QString());
    const ReportOutcome shown =
        engine.run(request(layout, QString(), ReportRequest::Preview, station.folder()));
    const ReportData &data = *shown.data;
    for (const QString &heading : data.headings)
        QVERIFY2(whole.contains(heading) != mayWrap.contains(heading),
                 qPrintable(heading + QStringLiteral(": say whether it stays whole")));

    const QString text = pdfText(pdf);
    const QStringList lines = text.split(u'\n');
    QVERIFY2(lines.contains(headings), qPrintable(text));
    const QString joined = withoutBlanks(text);
    // Each value is found as many times as the report shows it: a run's
    // header once a run, the rest once a row. A value kept whole is on one
    // line; free text is there when its lines are joined, and each of its
    // words stands on one line unless it is one of the long words.
    QHash<QString, int> onOneLine;
    QHash<QString, int> acrossLines;
    for (int r = 0; r < data.rows.size(); ++r) {
        for (int c = data.startsRun(r) ? 0 : data.headerColumns; c < data.rows.at(r).size(); ++c) {
            const QString value = data.rows.at(r).at(c).trimmed();
            if (value.isEmpty())
                continue;
            if (whole.contains(data.headings.at(c))) {
                ++onOneLine[value];
                continue;
            }
            ++acrossLines[withoutBlanks(value)];
            static const QRegularExpression wordEnd(QStringLiteral("\\s+|(?<=-)"));
            for (const QString &word : value.split(wordEnd, Qt::SkipEmptyParts)) {
                if (!std::any_of(std::begin(LongWords), std::end(LongWords),
                                 [&](const char *longWord) { return word == QLatin1String(longWord); }))
                    ++onOneLine[word];
            }
        }
    }
    for (auto value = onOneLine.cbegin(); value != onOneLine.cend(); ++value)
        QVERIFY2(linesHolding(lines, value.key()) >= value.value(),
                 qPrintable(QStringLiteral("'%1' is broken:\n").arg(value.key()) + text));
    for (auto value = acrossLines.cbegin(); value != acrossLines.cend(); ++value)
        QVERIFY2(joined.count(value.key()) >= value.value(),
                 qPrintable(QStringLiteral("'%1' is not all there:\n").arg(value.key()) + text));
    // The long words of the runs, whole once their lines are joined.
    for (const char *longWord : LongWords) {
        if (std::any_of(data.rows.cbegin(), data.rows.cend(),
                        [&](const QStringList &row) { return row.contains(QLatin1String(longWord)); }))
            QVERIFY2(joined.contains(QLatin1String(longWord)), longWord);
    }

    // The page's margins are the same left and right: the table starts at
    // the left one and ends at the right one, within 3% of the page's width
    // (the first page's top half, above the page number, tells), and
    // nothing on any page reaches past it.
    const QList<QImage> pages = pdfPages(pdf);
    QVERIFY(!pages.isEmpty());
    QCOMPARE(pastTheMargin(pages), QString());
    const auto [left, right] = inkedColumns(pages.first(), int(pages.first().height() / 2));
    const int width = int(pages.first().width());
    const int margin = width - 1 - left;
    QVERIFY2(right >= margin - width * 3 / 100,
             qPrintable(QStringLiteral("the table ends at %1, the margin is at %2 of %3")
                            .arg(right)
                            .arg(margin)
                            .arg(width)));
}

// A value that is never broken but wider than the page even in the smallest
// type (a layout file can ask for such a column) wraps rather than being cut
// at the page's edge.
void tst_ReportEngine::valueWiderThanThePageStillPrinted()
{
    ReportData data;
    data.title = QStringLiteral("Test Summary");
    data.headings = {QStringLiteral("Run"), QStringLiteral("Serial No.")};
    data.widths = {6, 20};
    data.kinds = {ReportFields::ValueKind::Number, ReportFields::ValueKind::Code};
    const QString serial = QStringLiteral("0123456789").repeated(30);
    data.rows = {{QStringLiteral("1"), serial}};
    data.runIds = {1};

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
    {
        const std::unique_ptr<QPrinter> printer = pdfPrinter(pdf)();
        ReportEngine::setUpPage(*printer, data);
        ReportEngine::render(*ReportEngine::document(data), *printer);
    }
    QVERIFY(withoutBlanks(pdfText(pdf)).contains(serial));
    QCOMPARE(pastTheMargin(pdfPages(pdf)), QString());
}

// A value prints with every blank it was stored with but those at its end:
// a run of blanks inside, blanks before, in free text and in values that
// never break, in a run's header and in its lines. The document the printer
// lays out holds each value so, and on the PDF's page a run of blanks takes
// the room of as many blanks.
void tst_ReportEngine::storedBlanksArePrinted()
{
    ReportData data;
    data.title = QStringLiteral("Test Results");
    data.kind = ReportLayout::Kind::Results;
    data.headings = {QStringLiteral("Name"), QStringLiteral("Serial No."), QStringLiteral("Test Plan"),
                     QStringLiteral("Test"), QStringLiteral("Measured")};
    data.widths = {20, 20, 25, 40, 15};
    data.kinds = {ReportFields::ValueKind::Text, ReportFields::ValueKind::Code, ReportFields::ValueKind::Text,
                  ReportFields::ValueKind::Text, ReportFields::ValueKind::Number};
    data.headerColumns = 3;
    // The serial number and the plan padded as a run stores them.
    const QStringList header = {QStringLiteral("  Dovy  Perkwin "), QStringLiteral("ABC123  HEX         "),
                                QStringLiteral("Quick Check              ")};
    data.rows = {header +
                     QStringList{QStringLiteral("Antenna connector broken  pins"), QStringLiteral(" 1.5")},
                 header + QStringList{QStringLiteral("   Rx Level   "), QStringLiteral(" 12  dBm")}};
    data.runIds = {1, 1};

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("blanks.pdf"));
    std::unique_ptr<QPrinter> printer = pdfPrinter(pdf)();
    ReportEngine::setUpPage(*printer, data);
    const std::unique_ptr<QTextDocument> report = ReportEngine::document(data);
    // Each line's cell is a line of the document's plain text; the run's
    // header is one line of "Heading: value" pairs.
    const QStringList cells = ReportEngine::fitted(*report, *printer)->toPlainText().split(u'\n');
    auto atTheEnd = QRegularExpression(QStringLiteral("\\s+$"));
    for (const QStringList &row : data.rows) {
        for (int c = 0; c < row.size(); ++c) {
            const QString value = QString(row.at(c)).remove(atTheEnd);
            const bool found =
                c < data.headerColumns
                    ? std::any_of(cells.cbegin(), cells.cend(),
                                  [&](const QString &line) {
                                      return (line + QStringLiteral("    "))
                                          .contains(data.headings.at(c) + QStringLiteral(": ") + value +
                                                    QStringLiteral("    "));
                                  })
                    : cells.contains(value);
            QVERIFY2(found, qPrintable(QStringLiteral("'%1' is not among:\n'").arg(value) +
                                       cells.join(QLatin1String("'\n'")) + u'\''));
        }
    }

    QCOMPARE(ReportEngine::render(*report, *printer), QString());
    printer.reset(); // the file is complete
    const QList<PdfWord> words = pdfWords(pdf);
    auto wordAt = [&](const char *text) {
        return std::find_if(words.cbegin(), words.cend(),
                            [&](const PdfWord &word) { return word.text == QLatin1String(text); });
    };
    for (const char *text :
         {"Antenna", "connector", "broken", "pins", "Rx", "Dovy", "Perkwin", "ABC123", "HEX"})
        QVERIFY2(wordAt(text) != words.cend(), text);
    auto find = [&](const char *text) { return *wordAt(text); };
    // One blank between "connector" and "broken" measures a blank.
    const qreal blank = find("broken").left - find("connector").right;
    QVERIFY(blank > 0);
    auto blanksBetween = [&](qreal from, qreal to) { return (to - from) / blank; };
    QVERIFY2(qAbs(blanksBetween(find("broken").right, find("pins").left) - 2) < 0.25,
             "the two blanks inside are printed as one");
    // The test titles start at one edge of their column.
    QVERIFY2(qAbs(blanksBetween(find("Antenna").left, find("Rx").left) - 3) < 0.25,
             "the three blanks in front are not printed");
    QVERIFY2(qAbs(blanksBetween(find("Dovy").right, find("Perkwin").left) - 2) < 0.25,
             "the two blanks inside a run's header are printed as one");
    QVERIFY2(qAbs(blanksBetween(find("ABC123").right, find("HEX").left) - 2) < 0.25,
             "the two blanks inside a value that never breaks are printed as one");
}

void tst_ReportEngine::blanksAtTheEndTakeNoRoom_data()
{
    QTest::addColumn<int>("kind"); // ReportFields::ValueKind of the padded column
    QTest::addColumn<QString>("value");
    QTest::newRow("serial number, padded to 20")
        << int(ReportFields::ValueKind::Code) << QStringLiteral("ABC123 HEX          ");
    QTest::newRow("measured value") << int(ReportFields::ValueKind::Number)
                                    << QStringLiteral(" 12 dBm      ");
    QTest::newRow("free text") << int(ReportFields::ValueKind::Text) << QStringLiteral("Quick Check        ");
}

// Blanks at the end of a value take no room on the page, whatever the value:
// its column is as wide as for the value without them, so they push no
// other column to wrap; they are not on the page. A file keeps the value as
// stored.
void tst_ReportEngine::blanksAtTheEndTakeNoRoom()
{
    QFETCH(int, kind);
    QFETCH(QString, value);
    const QString unpadded = QString(value).remove(QRegularExpression(QStringLiteral("\\s+$")));
    auto summary = [&](const QString &padded) {
        ReportData data;
        data.title = QStringLiteral("Test Summary");
        data.headings = {QStringLiteral("Run"), QStringLiteral("Value"), QStringLiteral("Store")};
        data.widths = {6, 20, 12};
        data.kinds = {ReportFields::ValueKind::Number, ReportFields::ValueKind(kind),
                      ReportFields::ValueKind::Text};
        data.rows = {{QStringLiteral("1"), padded, QStringLiteral("Riverside Retail Park Unit 14")},
                     {QStringLiteral("2"), padded, QStringLiteral("Northgate Shopping Centre")}};
        data.runIds = {1, 2};
        return data;
    };
    const ReportData data = summary(value);

    QTemporaryDir dir;
    const std::unique_ptr<QPrinter> printer = pdfPrinter(dir.filePath(QStringLiteral("padded.pdf")))();
    ReportEngine::setUpPage(*printer, data);
    const std::unique_ptr<QTextDocument> padded =
        ReportEngine::fitted(*ReportEngine::document(data), *printer);
    const auto widths = columnWidths(*padded);
    QVERIFY(!widths.isEmpty());
    QCOMPARE(widths,
             columnWidths(*ReportEngine::fitted(*ReportEngine::document(summary(unpadded)), *printer)));
    const QStringList cells = padded->toPlainText().split(u'\n');
    QCOMPARE(cells.count(unpadded), 2);
    QVERIFY(!padded->toPlainText().contains(unpadded + u' '));

    const QString csv = dir.filePath(QStringLiteral("padded.csv"));
    QCOMPARE(ReportEngine::save(data, ExportTypes::CommaSeparatedValues, csv), QString());
    QCOMPARE(textRows(readBack(QStringLiteral("csv"), csv)).at(1).at(1), value);
}

// A page squeezed until its free text wraps between its words, and one
// squeezed until, in the smallest type, even its words break: the dates, the
// times and the phone numbers still each stand whole on one line.
// `freeText` fills each of the columns of free text, and does not stand whole
// on any line.
void tst_ReportEngine::squeezedPagesKeepCodesWhole_data()
{
    QTest::addColumn<int>("freeColumns");
    QTest::addColumn<QString>("freeText");
    QTest::addColumn<bool>("wordsWhole");
    QTest::newRow("free text wraps between its words")
        << 9 << QStringLiteral("Transmitter Configuration Sensitivity Measurement Calibration") << true;
    QTest::newRow("words break in the smallest type") << 26 << QString::fromLatin1(LongWords[0]) << false;
}

void tst_ReportEngine::squeezedPagesKeepCodesWhole()
{
    QFETCH(int, freeColumns);
    QFETCH(QString, freeText);
    QFETCH(bool, wordsWhole);
    ReportData data;
    data.title = QStringLiteral("Test Summary");
    data.headings = {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Phone")};
    data.kinds = {ReportFields::ValueKind::Date, ReportFields::ValueKind::Time,
                  ReportFields::ValueKind::Code};
    for (int c = 0; c < freeColumns; ++c) {
        data.headings << QStringLiteral("T%1").arg(c + 1);
        data.kinds << ReportFields::ValueKind::Text;
    }
    data.widths = QList<int>(data.headings.size(), 10);
    for (int r = 1; r <= 4; ++r) {
        data.rows << (QStringList{QStringLiteral("2026-12-1%1").arg(r), QStringLiteral("1%1:08:29").arg(r),
                                  QStringLiteral("(509) 555-12%1%1").arg(r)} +
                      QStringList(freeColumns, freeText));
        data.runIds << r;
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("squeezed.pdf"));
    {
        const std::unique_ptr<QPrinter> printer = pdfPrinter(pdf)();
        ReportEngine::setUpPage(*printer, data);
        // Laid out as the printer's pages are, each date, time and phone
        // number lies on one line within its own cell: it ends before the
        // next cell's text and the padding on both sides of their border.
        const std::unique_ptr<QTextDocument> pages =
            ReportEngine::fitted(*ReportEngine::document(data), *printer);
        layOut(*pages, *printer);
        const auto *table = qobject_cast<QTextTable *>(pages->rootFrame()->childFrames().constFirst());
        QVERIFY(table);
        const qreal padding = table->format().cellPadding() * printer->logicalDpiY() / 96;
        for (int r = 1; r < table->rows(); ++r) {
            for (int c = 0; c < 3; ++c) {
                const CellText own = cellText(*pages, table->cellAt(r, c));
                const CellText next = cellText(*pages, table->cellAt(r, c + 1));
                const QString where =
                    QStringLiteral("'%1' lies from %2 to %3; its cell's text from %4, the next "
                                   "one's from %5")
                        .arg(data.rows.at(r - 1).at(c))
                        .arg(own.text.left())
                        .arg(own.text.right())
                        .arg(own.cellLeft)
                        .arg(next.cellLeft);
                QVERIFY2(own.lines == 1, qPrintable(where));
                QVERIFY2(own.text.left() >= own.cellLeft - 0.5 &&
                             own.text.right() <= next.cellLeft - 2 * padding + 0.5,
                         qPrintable(where));
            }
        }
        QCOMPARE(ReportEngine::render(*ReportEngine::document(data), *printer), QString());
    }
    const QString text = pdfText(pdf);
    const QStringList lines = text.split(u'\n');
    // Squeezed as the row says.
    QVERIFY2(linesHolding(lines, freeText) == 0,
             qPrintable(QStringLiteral("the free text is whole:\n") + text));
    for (const QString &word : freeText.split(u' '))
        QVERIFY2((linesHolding(lines, word) > 0) == wordsWhole, qPrintable(word + u'\n' + text));
    for (const QStringList &row : data.rows)
        for (int c = 0; c < 3; ++c)
            QVERIFY2(linesHolding(lines, row.at(c)) == 1,
                     qPrintable(QStringLiteral("'%1' is broken:\n").arg(row.at(c)) + text));
}

void tst_ReportEngine::continuedTablesRepeatTheirHead_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("head"); // how a page that goes on with a table begins
    QTest::newRow("summary") << QStringLiteral("summary")
                             << QStringLiteral("Run Date Time First Last Phone Model Serial No. Test Plan "
                                               "Passed Failed Aborted Operator Store");
    QTest::newRow("results") << QStringLiteral("results")
                             << QStringLiteral(
                                    "Run: 2 Date: 2026-12-01 Time: 10:20:30\n"
                                    "First: Kyvo Last: Wendlin Phone: (123) 555-0202\n"
                                    "Model: Zephyr 200 Serial No.: 987ABC123 HEX Test Plan: Quick "
                                    "Check\nTest Set: ZR7361C Firmware: A.01.02 Test Set No.: US1234\n"
                                    "Test Measured Lower Upper Result");
}

// A table that goes on to the next page repeats its heading row there; a
// run's table also names its run again, with all its own fields, above
// the headings.
void tst_ReportEngine::continuedTablesRepeatTheirHead()
{
    QFETCH(QString, layout);
    QFETCH(QString, head);
    ReportStation station;
    // Run 2 takes pages of lines; the summary, pages of runs.
    for (int line = 0; line < 150; ++line)
        station.db.execute(QStringLiteral("INSERT INTO TestResults (RunID, Title, Measured, LowerLimit, "
                                          "UpperLimit, Pass, TitleType) VALUES (2, ?, ' 1.5', ' 0', ' 3', "
                                          "'Pass', 5)"),
                           {QStringLiteral("Line %1").arg(line)});
    for (int run = 10; run < 110; ++run)
        station.addRun(run, "Dovy", "Perkwin", "ABC123 HEX", "A_B", "2026-12-07", "(123) 555-0101", 1, 0,
                       "No", {});
    ReportEngine engine(station.db);
    const QString pdf = station.dir.filePath(QStringLiteral("continued.pdf"));
    engine.setPrinterSource(pdfPrinter(pdf));
    QCOMPARE(
        engine
            .run(request(layout,
                         layout == QLatin1String("results") ? QStringLiteral("{Summary.runId}=2") : QString(),
                         ReportRequest::Printer, station.folder()))
            .errorText,
        QString());
    const QStringList pages = pdfPageTexts(pdf);
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    for (qsizetype p = 1; p < pages.size(); ++p)
        QVERIFY2(pages.at(p).startsWith(head + u'\n'),
                 qPrintable(QStringLiteral("page %1 begins:\n").arg(p + 1) + pages.at(p).left(300)));
}

QTEST_MAIN(tst_ReportEngine)
#include "tst_ReportEngine.moc"
