/*
 * Drives ReportCommands, the report window's menu and button handlers, against a real ReportEngine
 * over a ReportStation's data. ScriptedDialogs answers and records the message and save boxes, and
 * RecordingHost logs what is asked of the window. The Commands fixture wires these together and
 * hands over the Report tab's formula through a lambda that also logs whether a by-run formula was
 * asked for. The tests check return values, the order of host calls, each box's text, title and
 * icon, and the files written, including exports made from a preview that is shown.
 */
#include "ReportFixtures.h"

#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/ui/reports/ExportTypes.h"
#include "Orvel/testprogram/ui/reports/ReportCommands.h"
#include "Orvel/testprogram/ui/reports/ReportData.h"
#include "Orvel/testprogram/ui/reports/ReportEngine.h"
#include "Orvel/testprogram/ui/reports/ReportHost.h"
#include "Orvel/testprogram/ui/reports/ReportWriter.h"

#include "common/AppError.h"
#include "common/ScriptedDialogs.h"

#include <QPrinter>
#include <QTest>
#include <QTextDocument>

#include <algorithm>

using namespace vesk;
using namespace vesk::test;

namespace {

// Records what the commands ask of the window.
class RecordingHost : public ReportHost {
public:
    // Every host call is logged in order as text, such as "info " plus the message; the tests
    // compare against these strings.
    QStringList calls;
    // Starts as CSV. Resetting it makes the host report no selected type, and
    // selectFirstExportType then sets RecordStyle, which later calls to selectedExportCode return.
    std::optional<int> exportCode = int(ExportTypes::CommaSeparatedValues);
    // When set, showPreview throws an AppError before it logs anything, so "show preview" never
    // appears and shown stays empty.
    bool failShowingPreview = false;
    // The last report given to showPreview; its print and export callbacks are what the preview
    // tests call.
    std::optional<ShownReport> shown;

    void showWaitInfo(const QString &text) override { calls << QStringLiteral("info ") + text; }
    void hideWaitInfo() override { calls << QStringLiteral("hide info"); }
    std::optional<int> selectedExportCode() override { return exportCode; }
    int selectFirstExportType() override
    {
        calls << QStringLiteral("select first type");
        exportCode = ExportTypes::RecordStyle;
        return *exportCode;
    }
    void openPreview(const QString &caption) override { calls << QStringLiteral("open preview ") + caption; }
    void showPreview(const ShownReport &report) override
    {
        if (failShowingPreview)
            throw AppError(0, QStringLiteral("The preview cannot be shown."));
        calls << QStringLiteral("show preview");
        shown = report;
    }
    void closePreview() override { calls << QStringLiteral("close preview"); }
    void keepFrameGeometry() override { calls << QStringLiteral("keep geometry"); }
    void hideMainForm() override { calls << QStringLiteral("hide main form"); }
};

// Members are built in declaration order, and engine and commands take the members above them, so
// station, publics, dialogs and host must stay declared before them.
struct Commands {
    ReportStation station;
    DefPublics publics;
    ReportEngine engine{station.db};
    ScriptedDialogs dialogs;
    RecordingHost host;
    // Returned by copy on every call of the lambda, so a test sets its text or error before it
    // runs a command.
    QueryFields::Formula formula; // what the Report tab would build
    QList<bool> byRunAsked;
    ReportCommands commands{publics, engine, dialogs, host, [this](bool byRun) {
                                byRunAsked << byRun;
                                return formula;
                            }};

    Commands()
    {
        // The catalogue gives the message texts. The fixed clock makes output names predictable,
        // such as "SUMMARY 2026-12-12 23-20-44.CSV". A printer source that gives no printer makes
        // printing fail with "No printer is set up" until a test installs pdfPrinter.
        publics.ResultPath = station.resultPath;
        publics.Catalogue = &catalogueText;
        commands.setClock([] { return QDateTime(QDate(2026, 12, 12), QTime(23, 20, 44)); });
        engine.setPrinterSource([] { return std::unique_ptr<QPrinter>(); });
    }
};

} // namespace

class tst_ReportCommands : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void noExportTypeSelectedTakesTheFirst();
    void toFileAsksFirst();
    void printMenuUsesTheLastRun();
    void previewHidesTheMainFormOnlyOnSuccess();
    void failureClosesThePreview();
    void previewPrintsAndExportsWhatItShows();
    void failedExportIsReported();
    void exportWritesTheChosenFiltersType_data();
    void exportWritesTheChosenFiltersType();
};

void tst_ReportCommands::outcomes_data()
{
    // Destination 0 is the preview, 1 the printer and 2 a file, as the rows use them. The file
    // row's "%1" is replaced by the station's folder.
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("formulaError");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message"); // "" for none; the file name stands for itself
    QTest::addColumn<QStringList>("previewCalls");

    const QString caption = QStringLiteral("open preview ") + catalogueText(20102);
    // The refusal's own text follows this in quotes; the formula-error row expects the closing
    // quote too.
    const QString error = catalogueText(13075) + QStringLiteral(" '");

    QTest::newRow("preview") << 0 << QStringLiteral("{Summary.runId}=1") << QString() << true << QString()
                             << QStringList{caption, QStringLiteral("show preview")};
    QTest::newRow("preview, no match")
        << 0 << QStringLiteral("{Summary.runId}=99") << QString() << false << catalogueText(13077)
        << QStringList{caption, QStringLiteral("close preview")};
    // A comma in place of the dot in the field name: the engine refuses the formula, so the
    // preview that was opened is closed again.
    QTest::newRow("preview, formula refused")
        << 0 << QStringLiteral("{Summary,TotalPass}>5") << QString() << false << error
        << QStringList{caption, QStringLiteral("close preview")};
    // A field error from the Report tab stops the command before the database is asked; the
    // statement hook then records nothing.
    QTest::newRow("count field refused") << 0 << QString() << QStringLiteral("The count '>=3 OR 1=1' is bad.")
                                         << false << error + QStringLiteral("The count '>=3 OR 1=1' is bad.'")
                                         << QStringList{caption, QStringLiteral("close preview")};
    // The file name is the layout trimmed and uppercased, then the clock's time, then the CSV
    // extension of the selected export type.
    QTest::newRow("file") << 2 << QString() << QString() << true
                          << catalogueText(13078) +
                                 QStringLiteral(" \r\n'%1/SUMMARY 2026-12-12 23-20-44.CSV'")
                          << QStringList{};
    QTest::newRow("file, no match") << 2 << QStringLiteral("{Summary.TotalFail} > 5") << QString() << false
                                    << catalogueText(13077) << QStringList{};
    // A printer or a file that fails is not a search error: its own message and title.
    QTest::newRow("printer missing") << 1 << QString() << QString() << false
                                     << catalogueText(13070) + QStringLiteral(" 'No printer is set up")
                                     << QStringList{};
}

void tst_ReportCommands::outcomes()
{
    QFETCH(int, destination);
    QFETCH(QString, formula);
    QFETCH(QString, formulaError);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(QStringList, previewCalls);

    Commands c;
    c.formula = {formula, formulaError};
    QStringList statements;
    c.station.db.setStatementHook([&](const QString &sql) { statements << sql; });
    QCOMPARE(c.commands.DoCrystalReport(destination, QStringLiteral(" summary "), false), result);

    // The wait message is always shown and hidden as the first two calls, before any preview call.
    QCOMPARE(c.host.calls.mid(0, 2),
             (QStringList{QStringLiteral("info ") + catalogueText(13074), QStringLiteral("hide info")}));
    QStringList previews;
    for (const QString &call : c.host.calls) {
        if (call.contains(QLatin1String("preview")))
            previews << call;
    }
    QCOMPARE(previews, previewCalls);
    QVERIFY(!c.dialogs.busy());
    if (!formulaError.isEmpty())
        QVERIFY(statements.isEmpty()); // a refused formula runs nothing

    const QList<ScriptedDialogs::Asked> &asked = c.dialogs.asked();
    if (message.isEmpty()) {
        QVERIFY(asked.isEmpty());
        return;
    }
    QCOMPARE(asked.size(), 1);
    // A file that was written gets an information box that names it, under its own title.
    if (destination == 2 && result) {
        QCOMPARE(asked.first().text, message.arg(c.station.folder()));
        QCOMPARE(asked.first().title, catalogueText(13079));
        QCOMPARE(asked.first().icon, Dialogs::Icon::Information);
        QVERIFY(QFileInfo::exists(c.station.dir.filePath(QStringLiteral("SUMMARY 2026-12-12 23-20-44.CSV"))));
        return;
    }
    QVERIFY2(asked.first().text.startsWith(message), qPrintable(asked.first().text));
    // A printer failure has the title "Print Summary"; the search failures share the other title.
    // Both use the exclamation icon.
    QCOMPARE(asked.first().title, destination == 1 ? QStringLiteral("Print Summary") : catalogueText(13076));
    QCOMPARE(asked.first().icon, Dialogs::Icon::Exclamation);
}

// With no type selected, the host is asked to select the first, RecordStyle, and the file ends in
// ".REC".
void tst_ReportCommands::noExportTypeSelectedTakesTheFirst()
{
    Commands c;
    c.host.exportCode.reset();
    QVERIFY(c.commands.DoCrystalReport(2, QStringLiteral("results"), true));
    QVERIFY(c.host.calls.contains(QStringLiteral("select first type")));
    QVERIFY(QFileInfo::exists(c.station.dir.filePath(QStringLiteral("RESULTS 2026-12-12 23-20-44.REC"))));
}

// Answering No to the Yes/No question does nothing more: the host is never called. Answering Yes
// uses the by-run formula and adds the to-file success message as the second box.
void tst_ReportCommands::toFileAsksFirst()
{
    Commands c;
    c.dialogs.answerMessage(Dialogs::Answer::No);
    c.commands.mnuFileResultsToFile_Click();
    QCOMPARE(c.dialogs.asked().size(), 1);
    QCOMPARE(c.dialogs.asked().first().text, catalogueText(13525));
    QCOMPARE(c.dialogs.asked().first().buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(c.dialogs.asked().first().icon, Dialogs::Icon::Question);
    QVERIFY(c.host.calls.isEmpty());

    c.dialogs.clear();
    c.formula.text = QStringLiteral("{Summary.runId}=4");
    c.dialogs.answerMessage(Dialogs::Answer::Yes);
    c.commands.mnuFileSummaryToFile_Click();
    QCOMPARE(c.dialogs.messages().first(), catalogueText(13526));
    QCOMPARE(c.dialogs.messages().size(), 2);
    QVERIFY(c.dialogs.messages().at(1).startsWith(catalogueText(13078)));
    QCOMPARE(c.byRunAsked, QList<bool>{true});
}

// Both print items ask for the by-run formula. A print that works shows no box and fills the PDF.
void tst_ReportCommands::printMenuUsesTheLastRun()
{
    Commands c;
    const QString pdf = c.station.dir.filePath(QStringLiteral("out.pdf"));
    c.engine.setPrinterSource(pdfPrinter(pdf));
    c.formula.text = QStringLiteral("{Summary.runId}=4");
    c.commands.mnuFilePrintSummary_Click();
    c.commands.mnuFilePrintResults_Click();
    QCOMPARE(c.byRunAsked, (QList<bool>{true, true}));
    QVERIFY(c.dialogs.asked().isEmpty()); // a print that worked shows nothing
    QVERIFY(QFileInfo(pdf).size() > 0);
}

// The frame geometry is kept first, and the main form is hidden last, only when the preview was
// shown. With no match, the preview is closed, the no-match message is shown and the form stays.
void tst_ReportCommands::previewHidesTheMainFormOnlyOnSuccess()
{
    Commands c;
    c.formula.text = QStringLiteral("{Summary.TotalPass}>=2");
    c.commands.cmdPreview_Click(true);
    QCOMPARE(c.host.calls.first(), QStringLiteral("keep geometry"));
    QCOMPARE(c.host.calls.last(), QStringLiteral("hide main form"));
    QCOMPARE(c.byRunAsked, QList<bool>{false});
    QVERIFY(c.host.shown);
    QVERIFY(c.host.shown->document->toPlainText().contains(QStringLiteral("Test Summary")));

    Commands none;
    none.formula.text = QStringLiteral("{Summary.runId}=99");
    none.commands.cmdPreview_Click(false);
    QVERIFY(!none.host.calls.contains(QStringLiteral("hide main form")));
    QCOMPARE(none.host.calls.last(), QStringLiteral("close preview"));
    QCOMPARE(none.dialogs.messages(), QStringList{catalogueText(13077)});
}

// An AppError thrown while showing the preview is caught: the preview is closed and the error's
// text is shown with an empty title.
void tst_ReportCommands::failureClosesThePreview()
{
    Commands c;
    c.host.failShowingPreview = true;
    QVERIFY(!c.commands.DoCrystalReport(0, QStringLiteral("results"), false));
    QCOMPARE(c.host.calls.last(), QStringLiteral("close preview"));
    QCOMPARE(c.dialogs.asked().size(), 1);
    QCOMPARE(c.dialogs.asked().first().text, QStringLiteral("The preview cannot be shown."));
    QCOMPARE(c.dialogs.asked().first().title, QString());
    QVERIFY(!c.dialogs.busy());
}

// The preview's Print and Export act on the rows it shows: two runs here.
void tst_ReportCommands::previewPrintsAndExportsWhatItShows()
{
    Commands c;
    c.formula.text = QStringLiteral("{Summary.TotalPass}>=2");
    c.commands.cmdPreview_Click(true);
    QVERIFY(c.host.shown);
    const ShownReport report = *c.host.shown;
    // The formula TotalPass>=2 matches two runs, and those two are what print and export must use.
    QCOMPARE(report.data->recordCount(), 2);
    QCOMPARE(report.printCaption, catalogueText(10112));
    QCOMPARE(report.exportCaption, catalogueText(10114));
    c.dialogs.clear();

    // Print: to the printer, nothing to say when it worked; a missing printer is a printing error.
    const QString pdf = c.station.dir.filePath(QStringLiteral("shown.pdf"));
    c.engine.setPrinterSource(pdfPrinter(pdf));
    c.host.calls.clear();
    // The print wraps its work in the wait message, then hides it.
    report.print();
    QVERIFY(c.dialogs.asked().isEmpty());
    QVERIFY(QFileInfo(pdf).size() > 1000);
    // While it printed, the run's message box said that the station waits.
    QCOMPARE(c.host.calls, (QStringList{QStringLiteral("info Printing the report.  Please wait. . ."),
                                        QStringLiteral("hide info")}));
    // A printer source with no printer turns Print into a printing error under "Print Summary",
    // not a search error.
    c.engine.setPrinterSource([] { return std::unique_ptr<QPrinter>(); });
    report.print();
    QCOMPARE(c.dialogs.messages(),
             QStringList{catalogueText(13070) + QStringLiteral(" 'No printer is set up on this computer.'")});
    QCOMPARE(c.dialogs.asked().first().title, QStringLiteral("Print Summary"));
    QVERIFY(!c.dialogs.busy());

    // Export: the operator names the file; its extension chooses the type.
    const QString csv = c.station.dir.filePath(QStringLiteral("history.csv"));
    const QString bare = c.station.dir.filePath(QStringLiteral("history"));
    const QString workbook = c.station.dir.filePath(QStringLiteral("history.XLSX"));
    // Each export asks twice: first the save dialog, then the success box. The bare name gets
    // ".CSV" from the Configuration tab's type, while ".XLSX" writes a workbook whose bytes begin
    // with the ZIP signature.
    for (const QString &path : {csv, bare, workbook}) {
        c.dialogs.clear();
        c.dialogs.answerFile(path);
        report.exportToFile();
        const QList<ScriptedDialogs::Asked> &asked = c.dialogs.asked();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).kind, ScriptedDialogs::Kind::Save);
        QCOMPARE(asked.at(0).title, QStringLiteral("Summary to File"));
        QVERIFY(asked.at(0).defaultText.contains(QStringLiteral("Comma Separated Values|*.CSV;*.csv")));
        // No extension, the offered filter left as it was: the Configuration
        // tab's type (CSV here) and its extension.
        const QString written = path == bare ? bare + QStringLiteral(".CSV") : path;
        QCOMPARE(asked.at(1).text, catalogueText(13078) + QStringLiteral(" \r\n'") + written + u'\'');
        QCOMPARE(asked.at(1).title, catalogueText(13079));
    }
    // Both CSV files hold the matching runs and leave out the others.
    for (const QString &path : {csv, bare + QStringLiteral(".CSV")}) {
        const QByteArray bytes = readFile(path);
        QVERIFY2(bytes.contains("Dovy") && bytes.contains("M\xc3\xbcller") && !bytes.contains("Kyvo"),
                 bytes.constData());
    }
    QVERIFY(readFile(workbook).startsWith("PK\x03\x04"));

    // Cancelled: nothing written, nothing said.
    c.dialogs.clear();
    const QStringList files = QDir(c.station.folder()).entryList(QDir::Files);
    report.exportToFile();
    QCOMPARE(c.dialogs.messages(), QStringList());
    QCOMPARE(QDir(c.station.folder()).entryList(QDir::Files), files);
}

// The disk fills up while an export is written: the operator is told with the
// error message under the to-file title, no file is left, and a file the
// export was to replace keeps its content.
void tst_ReportCommands::failedExportIsReported()
{
    Commands c;
    c.formula.text = QStringLiteral("{Summary.runId}=4");
    c.commands.cmdPreview_Click(true);
    QVERIFY(c.host.shown);
    const QString existing = c.station.dir.filePath(QStringLiteral("old.CSV"));
    QVERIFY(writeFile(existing, "kept"));
    const QStringList files = QDir(c.station.folder()).entryList(QDir::Files | QDir::Hidden);
    c.dialogs.clear();
    c.dialogs.answerFile(existing);
    {
        // While fullDisk is in scope, a file cannot grow past 64 bytes. Both the direct export and
        // the preview's export fail inside it.
        const FileSizeLimit fullDisk(64);
        QVERIFY(!c.commands.DoCrystalReport(2, QStringLiteral("results"), true));
        c.host.shown->exportToFile();
    }
    const QList<ScriptedDialogs::Asked> &asked = c.dialogs.asked();
    QStringList messages = c.dialogs.messages();
    QCOMPARE(messages.size(), 2);
    for (const ScriptedDialogs::Asked &box : asked) {
        if (box.kind != ScriptedDialogs::Kind::Message)
            continue;
        // Each failure box starts with the catalogue text and the quoted file error, under the
        // to-file title.
        QVERIFY2(box.text.startsWith(catalogueText(13070) + QStringLiteral(" 'The file ")),
                 qPrintable(box.text));
        QCOMPARE(box.title, catalogueText(13079));
        QCOMPARE(box.icon, Dialogs::Icon::Exclamation);
    }
    // The file to be replaced keeps its content, and the listing, hidden files included, is
    // unchanged, so nothing partly written is left behind.
    QCOMPARE(readFile(existing), QByteArray("kept"));
    QCOMPARE(QDir(c.station.folder()).entryList(QDir::Files | QDir::Hidden), files);
}

void tst_ReportCommands::exportWritesTheChosenFiltersType_data()
{
    QTest::addColumn<int>("filterIndex"); // the "Files of type" chosen, counting from 1
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("written");

    // A name without an extension: every filter writes its own type and adds its extension.
    const QList<ExportTypes::Entry> offered = ExportTypes::exportList(catalogueText);
    QVERIFY(offered.size() > 1);
    // One row per offered filter, counting from 1, with a name that has no extension: each row
    // expects that filter's code and its extension appended.
    for (int i = 0; i < offered.size(); ++i) {
        const int code = offered.at(i).code;
        QTest::addRow("%s", qPrintable(offered.at(i).text))
            << i + 1 << QStringLiteral("plainname") << code
            << QStringLiteral("plainname") + ExportTypes::extension(code);
    }
    // A name with an extension this station writes is written in the type it
    // stands for, whatever filter is chosen; another extension is kept and
    // the filter's added.
    const auto position = [&offered](int code) {
        const auto entry = std::find_if(offered.cbegin(), offered.cend(),
                                        [code](const ExportTypes::Entry &e) { return e.code == code; });
        return int(entry - offered.cbegin()) + 1;
    };
    // With the CSV filter chosen, ".txt" still writes Text. An extension the station does not
    // write, ".49", is kept, and the Dif filter's ".DIF" is added after it.
    QTest::newRow("extension over filter")
        << position(ExportTypes::CommaSeparatedValues) << QStringLiteral("plainname.txt")
        << int(ExportTypes::Text) << QStringLiteral("plainname.txt");
    QTest::newRow("unknown extension") << position(ExportTypes::Dif) << QStringLiteral("week.49")
                                       << int(ExportTypes::Dif) << QStringLiteral("week.49.DIF");
}

// The type chosen in the export dialog decides what a name without an
// extension is written as, not the Configuration tab's type.
void tst_ReportCommands::exportWritesTheChosenFiltersType()
{
    QFETCH(int, filterIndex);
    QFETCH(QString, typed);
    QFETCH(int, code);
    QFETCH(QString, written);
    Commands c;
    // The Configuration tab's type is RichText, so the dialog must open with that filter chosen,
    // whatever the operator picks.
    c.host.exportCode = ExportTypes::RichText;
    c.formula.text = QStringLiteral("{Summary.TotalPass}>=2");
    c.commands.cmdPreview_Click(true);
    QVERIFY(c.host.shown);
    const ShownReport report = *c.host.shown;
    const QStringList before = QDir(c.station.folder()).entryList(QDir::Files);
    c.dialogs.clear();
    c.dialogs.answerFile(c.station.dir.filePath(typed), filterIndex);
    report.exportToFile();

    const QList<ScriptedDialogs::Asked> &asked = c.dialogs.asked();
    QCOMPARE(asked.size(), 2);
    // The dialog opened on the Configuration tab's type.
    const QStringList filters = asked.at(0).defaultText.split(u'|');
    // The filter string alternates name and pattern, so entry 2 × (index − 1) is the name of the
    // filter chosen when the dialog opened.
    QCOMPARE(filters.at(2 * (asked.at(0).filterIndex - 1)), catalogueText(12315));
    const QString path = c.station.dir.filePath(written);
    QCOMPARE(asked.at(1).text, catalogueText(13078) + QStringLiteral(" \r\n'") + path + u'\'');
    QStringList after = QDir(c.station.folder()).entryList(QDir::Files);
    // Exactly one new file appears, and it has the expected name.
    QVERIFY(after.removeOne(written));
    QCOMPARE(after, before);
    const QByteArray bytes = readFile(path);
    // Excel output is checked by its ZIP signature; every other type must match
    // ReportWriter::write byte for byte.
    if (ExportTypes::isExcel(code))
        QVERIFY(bytes.startsWith("PK\x03\x04"));
    else
        QCOMPARE(bytes, ReportWriter::write(*report.data, code));
}

QTEST_MAIN(tst_ReportCommands)
#include "tst_ReportCommands.moc"
