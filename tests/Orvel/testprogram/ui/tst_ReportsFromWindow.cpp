#include "StationWindow.h"
#include "tests/common/FakePrintServer.h"
#include "tests/common/PdfReading.h"
#include "tests/common/PeerTiming.h"

#include "Orvel/testprogram/ui/QueryFieldsBinder.h"
#include "Orvel/testprogram/ui/ReportConnector.h"
#include "Orvel/testprogram/ui/ReportPreview.h"
#include "Orvel/testprogram/ui/ReportTab.h"
#include "Orvel/testprogram/ui/RunTestPlanTab.h"
#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"
#include "Orvel/testprogram/ui/reports/ExportTypes.h"
#include "Orvel/testprogram/ui/reports/PrintJob.h"
#include "Orvel/testprogram/ui/reports/ReportEngine.h"

#include "Orvel/testprogram/run/RunState.h"
#include "Orvel/testprogram/run/widgets/frmViewResults.h"
#include "common/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <QToolBar>
#include <QToolButton>
#include <optional>

using namespace vesk;

namespace {

// The window over a copy of the sample station, with an operator who presses
// the first soft key shown whenever a run waits for one, and printed reports
// going to numbered PDF files instead of a printer.
struct Station : test::StationWindow {
    QTemporaryDir printed;
    int printCount = 0;

    Station() { startOperatorHand(2); }

    bool load()
    {
        if (!StationWindow::load())
            return false;
        form.reports()->engine().setPrinterSource([this] {
            auto printer = std::make_unique<QPrinter>();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(printed.filePath(QStringLiteral("%1.pdf").arg(++printCount)));
            return printer;
        });
        return true;
    }

    QComboBox *query(int index) const
    {
        return find<QComboBox>(QStringLiteral("cmbQueryInfo_%1").arg(index));
    }
    QString status() const { return panel(2); }

    void runPlan(const QString &firstName = QString(), const QString &lastName = QString())
    {
        // A customer given replaces the one on the Run tab.
        if (!firstName.isNull()) {
            find<QLineEdit>("txtCustInfo_1")->setText(firstName);
            find<QLineEdit>("txtCustInfo_2")->setText(lastName);
        }
        auto *plans = find<QComboBox>("cmbRunTestPlans");
        plans->setCurrentIndex(plans->findText("CDMA Quick Check", Qt::MatchStartsWith));
        find<QPushButton>("cmdStartTest")->click();
        QVERIFY(!form.runActive());
    }

    QStringList printedFiles() const { return QDir(printed.path()).entryList({"*.pdf"}, QDir::Files); }
    QStringList exports() const { return QDir(files.path("Results")).entryList({"RESULTS *", "SUMMARY *"}); }
    frmViewResults &previewWindow() { return *find<frmViewResults>("frmViewResults"); }
    ReportPreview *preview() { return qobject_cast<ReportPreview *>(previewWindow().hostedPreview()); }

    // View Report on the Report tab, as the operator clicks it.
    void viewReport(bool summary)
    {
        find<QTabWidget>("tabExecTabs")->setCurrentWidget(&form.reportTab());
        find<QRadioButton>(summary ? "optReportType_1" : "optReportType_2")->setChecked(true);
        find<QPushButton>("cmdPreview")->click();
    }

    // The close button of the maximised results window: in the frame's menu
    // bar, the right-most of the window buttons Qt puts there.
    void clickPreviewCloseButton()
    {
        QWidget *controls = frame.menuBar()->cornerWidget(Qt::TopRightCorner);
        if (!controls || !controls->isVisible()) {
            QFAIL("the results window shows no window buttons in the menu bar");
            return;
        }
        QTest::mouseClick(controls, Qt::LeftButton, {},
                          QPoint(controls->width() - 6, controls->height() / 2));
    }
};

// Whether a picture of a shown preview holds a page with text on it: white
// paper, and dark strokes on it.
bool showsTextOnAPage(const QImage &image)
{
    int paper = 0;
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() > 245)
                ++paper;
            else if (c.lightness() < 90)
                ++ink;
        }
    }
    return paper > image.width() * image.height() / 10 && ink > 200;
}

bool isPdf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

void sendFocus(QWidget *widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class tst_ReportsFromWindow : public QObject {
    Q_OBJECT
private slots:
    void fieldsShowTheirHints_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("hintId");
        QTest::newRow("first name") << "cmbQueryInfo_1" << 13048;
        QTest::newRow("state") << "cmbQueryInfo_6" << 13052;
        QTest::newRow("test date") << "cmbQueryInfo_10" << 13058;
        QTest::newRow("failed") << "cmbQueryInfo_14" << 13059;
        QTest::newRow("test aborted") << "cmbQueryInfo_17" << 13064;
        QTest::newRow("phone") << "mebQueryInfo_1" << 13499;
    }

    void fieldsShowTheirHints()
    {
        QFETCH(QString, control);
        QFETCH(int, hintId);
        Station s;
        QVERIFY(s.load());
        QWidget *field = s.find(control);
        sendFocus(field, QEvent::FocusIn);
        QCOMPARE(s.status(), s.text(hintId));
        sendFocus(field, QEvent::FocusOut);
        QCOMPARE(s.status(), QString());
    }

    void enterMovesToTheNextField_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("first name") << "cmbQueryInfo_1";
        QTest::newRow("phone") << "mebQueryInfo_1";
    }

    void enterMovesToTheNextField()
    {
        QFETCH(QString, control);
        Station s;
        QVERIFY(s.load());
        s.find<QTabWidget>("tabExecTabs")->setCurrentWidget(&s.form.reportTab());
        QVERIFY(s.show(true));
        QWidget *field = s.find(control);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QTRY_VERIFY(!field->hasFocus());
        QVERIFY(s.form.reportTab().isAncestorOf(QApplication::focusWidget()));
    }

    void fieldControlsFollowTheirRules()
    {
        Station s;
        QVERIFY(s.load());

        // A quote typed into a field becomes "*".
        s.query(3)->setEditText("O'Neil`s");
        QCOMPARE(s.query(3)->currentText(), QStringLiteral("O*Neil*s"));

        // Leaving the state field puts a new state on top of its list, once.
        const int states = s.query(6)->count();
        s.query(6)->setEditText("Atlantis");
        sendFocus(s.query(6), QEvent::FocusOut);
        sendFocus(s.query(6), QEvent::FocusOut);
        QCOMPARE(s.query(6)->count(), states + 1);
        QCOMPARE(s.query(6)->itemText(0), QStringLiteral("Atlantis"));
        QCOMPARE(s.query(6)->currentText(), QStringLiteral("Atlantis"));

        // The report type decides whether the results columns can be picked.
        s.find<QRadioButton>("optReportType_1")->setChecked(true);
        QVERIFY(!s.find("lstResultsTable")->isEnabled());
        s.find<QRadioButton>("optReportType_2")->setChecked(true);
        QVERIFY(s.find("lstResultsTable")->isEnabled());

        // The search type shows one of the two criteria frames.
        s.find<QRadioButton>("optSearchType_2")->setChecked(true);
        QVERIFY(s.find("fraNormalSearch")->isHidden());
        QVERIFY(!s.find("fraAdvanceSearch")->isHidden());
        s.find<QRadioButton>("optSearchType_1")->setChecked(true);
        QVERIFY(!s.find("fraNormalSearch")->isHidden());
        QVERIFY(s.find("fraAdvanceSearch")->isHidden());

        // The pick lists show what the formula rules know, in their order.
        const std::pair<const char *, const QStringList &> pickLists[] = {
            {"lstCondTable", QueryFields::conditionTableItems()},
            {"lstResultsTable", QueryFields::resultsTableItems()},
            {"lstConstraints", QueryFields::constraintItems()},
            {"lstQueryExample", QueryFields::queryExamples()}};
        for (const auto &[name, items] : pickLists) {
            auto *list = s.find<QListWidget>(name);
            QStringList shown;
            for (int row = 0; row < list->count(); ++row)
                shown << list->item(row)->text();
            QCOMPARE(shown, items);
        }

        // A double-clicked list item replaces the selected part of the formula.
        auto *advanced = s.find<QPlainTextEdit>("txtAdvSearch");
        advanced->setPlainText("{Summary.City} = 'X'");
        QTextCursor cursor = advanced->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(14, QTextCursor::KeepAnchor);
        advanced->setTextCursor(cursor);
        auto *columns = s.find<QListWidget>("lstCondTable");
        columns->setCurrentRow(columns->count() - 1);
        emit columns->itemDoubleClicked(columns->currentItem());
        QCOMPARE(advanced->toPlainText(), QStringLiteral("{Summary.Zip} = 'X'"));
        QCOMPARE(advanced->textCursor().position(), 13);

        // Clear All empties every field, the phone and the formula.
        s.query(1)->setEditText("Dov*");
        s.find<QLineEdit>("mebQueryInfo_1")->setText("1235551212");
        s.find<QPushButton>("cmdClearAll")->click();
        for (int i = 1; i <= QueryFields::FieldCount; ++i)
            QCOMPARE(s.query(i)->currentText(), QString());
        QCOMPARE(s.find<QLineEdit>("mebQueryInfo_1")->displayText(), s.text(11201));
        QCOMPARE(advanced->toPlainText(), QString());
        QCOMPARE(s.query(6)->count(), states + 1);
    }

    void formulaComesFromTheControls_data()
    {
        QTest::addColumn<bool>("advancedChosen");
        QTest::addColumn<bool>("onReportTab");
        QTest::addColumn<QString>("formula");
        const QString normal = "Uppercase({Summary.FirstName}) LIKE 'DOV*' AND {Summary.TotalPass}>=3 AND "
                               "Uppercase({Summary.PhoneNumber}) LIKE '(123) 555-?\?\?\?'";
        QTest::newRow("normal") << false << true << normal;
        QTest::newRow("advanced") << true << true << "{Summary.RunID}<259 ";
        QTest::newRow("advanced, another tab") << true << false << normal;
    }

    void formulaComesFromTheControls()
    {
        QFETCH(bool, advancedChosen);
        QFETCH(bool, onReportTab);
        QFETCH(QString, formula);
        Station s;
        QVERIFY(s.load());
        s.query(1)->setEditText("Dov*");
        s.query(11)->setEditText(">=3");
        s.find<QLineEdit>("mebQueryInfo_1")->setText("123555");
        s.find<QPlainTextEdit>("txtAdvSearch")->setPlainText("{Summary.RunID}<259 ");
        s.find("fraSearchType")->setVisible(true);
        s.find<QRadioButton>(advancedChosen ? "optSearchType_2" : "optSearchType_1")->setChecked(true);
        s.find<QTabWidget>("tabExecTabs")
            ->setCurrentWidget(onReportTab ? static_cast<QWidget *>(&s.form.reportTab()) : &s.form.runTab());

        QueryFieldsBinder &fields = s.form.reports()->fields();
        QCOMPARE(fields.BuildSelectionFormula(false).text, formula);
        QCOMPARE(fields.BuildSelectionFormula(true).text,
                 QStringLiteral("{Summary.runId}=%1").arg(s.form.publics().LastRecord));

        // The values used go on top of their fields' lists, and the typed text stays.
        const bool normalUsed = formula != QLatin1String("{Summary.RunID}<259 ");
        QCOMPARE(s.query(1)->findText("Dov*") == 0, normalUsed);
        QCOMPARE(s.query(1)->currentText(), QStringLiteral("Dov*"));
    }

    void exportListIsTheReportLayersList()
    {
        Station s;
        QVERIFY(s.load());
        auto *types = s.find<QComboBox>("cmbFileType");
        const QList<ExportTypes::Entry> offered = ExportTypes::exportList(s.form.publics().Catalogue);
        QCOMPARE(types->count(), offered.size());
        for (int i = 0; i < offered.size(); ++i) {
            QCOMPARE(types->itemText(i), offered[i].text);
            QCOMPARE(types->itemData(i).toInt(), offered[i].code);
        }
        // Nothing saved: the catalogue's default, Rich Text File.
        QCOMPARE(types->currentData().toInt(), int(ExportTypes::RichText));
    }

    void previewShowsAndClosesRestoringTheFrame()
    {
        Station s;
        QVERIFY(s.load());
        s.frame.setGeometry(40, 50, 900, 700);
        QVERIFY(s.show());
        s.runPlan();
        s.find<QTabWidget>("tabExecTabs")->setCurrentWidget(&s.form.reportTab());
        s.find<QRadioButton>("optSearchType_1")->setChecked(true);
        s.dialogs.clear();

        // No stored run matches: the operator is told, the preview goes, the main form stays.
        s.query(2)->setEditText("Nobody");
        s.find<QPushButton>("cmdPreview")->click();
        QCOMPARE(s.dialogs.messages(), QStringList{s.text(13077)});
        QVERIFY(!s.previewWindow().isLoaded());
        QVERIFY(s.previewWindow().isHidden());
        QVERIFY(s.form.isVisible());

        // Every run: the preview covers the main form until it is closed. The
        // frame's Maximize stays greyed when the settings want it so.
        s.dialogs.clear();
        s.find<QCheckBox>("chkEnableMaxButton")->setChecked(false);
        s.frame.EnableMaxButton(true);
        s.find<QPushButton>("cmdClearAll")->click();
        s.find<QRadioButton>("optReportType_2")->setChecked(true);
        s.find<QPushButton>("cmdPreview")->click();
        QVERIFY2(s.dialogs.messages().isEmpty(), qPrintable(s.dialogs.messages().join('\n')));
        QVERIFY(!s.frame.maxButtonEnabled());
        QVERIFY(s.previewWindow().isVisible());
        QCOMPARE(s.previewWindow().windowTitle(), s.text(20102));
        QVERIFY(qobject_cast<ReportPreview *>(s.previewWindow().hostedPreview()));
        QVERIFY(!s.form.isVisible());
        const QRect before = s.frame.geometry();
        const QString shot = QStringLiteral(VESK_SCREENSHOT_DIR "/report_preview.png");
        QDir().mkpath(QStringLiteral(VESK_SCREENSHOT_DIR));
        QVERIFY2(s.frame.grab().save(shot), qPrintable(shot));

        s.frame.resize(500, 400);
        s.previewWindow().close();
        QVERIFY(!s.previewWindow().isLoaded());
        QVERIFY(s.form.isVisible());
        QCOMPARE(s.frame.size(), before.size());
    }

    // The results window is reused for every preview: each one is laid out
    // and painted, however often it was closed before.
    void everyPreviewShowsItsReport()
    {
        Station s;
        QVERIFY(s.load());
        QVERIFY(s.show(true));
        s.runPlan(QStringLiteral("Kyvo"), QStringLiteral("Wendlin"));
        s.find<QPushButton>("cmdClearAll")->click();
        s.dialogs.clear();

        for (int attempt = 1; attempt <= 3; ++attempt) {
            const bool summary = attempt == 2;
            s.viewReport(summary);
            QVERIFY2(s.dialogs.messages().isEmpty(), qPrintable(s.dialogs.messages().join('\n')));
            QVERIFY2(test::waitReal([&] { return s.preview() && s.preview()->isVisible(); }),
                     qPrintable(QStringLiteral("still awaiting: preview %1 shown").arg(attempt)));
            ReportPreview *preview = s.preview();
            QVERIFY(preview->document()->toPlainText().contains(QStringLiteral("Wendlin")));
            QVERIFY2(test::waitReal([&] { return preview->pages().pageCount() > 0; }),
                     qPrintable(QStringLiteral("still awaiting: preview %1 has pages").arg(attempt)));
            // Every page could be drawn: nothing is said above them.
            QVERIFY(preview->findChild<QLabel *>(QStringLiteral("lblPreviewError"))->isHidden());
            QVERIFY2(preview->width() > 400 && preview->height() > 300,
                     qPrintable(QStringLiteral("preview %1 is %2x%3")
                                    .arg(attempt)
                                    .arg(preview->width())
                                    .arg(preview->height())));
            // What the frame shows where the preview is: a page with the report on it.
            const QRect area(preview->mapTo(&s.frame, QPoint(0, 0)), preview->size());
            QVERIFY2(test::waitReal([&] { return showsTextOnAPage(s.frame.grab(area).toImage()); }),
                     qPrintable(QStringLiteral("still awaiting: preview %1 painted").arg(attempt)));
            // It offers Print and Export.
            for (const char *command : {"actPreviewPrint", "actPreviewExport"}) {
                auto *action = preview->findChild<QAction *>(QLatin1String(command));
                QVERIFY(action && action->isEnabled());
                QVERIFY(!action->associatedObjects().isEmpty());
            }

            s.clickPreviewCloseButton();
            QVERIFY2(test::waitReal([&] { return !s.previewWindow().isLoaded(); }),
                     qPrintable(QStringLiteral("still awaiting: preview %1 closed").arg(attempt)));
            QVERIFY(s.form.isVisible());
        }
    }

    // Pages that cannot be drawn are told above the preview, not shown blank
    // without a word: here one row of a table taller than a page layout can
    // hold (an image some ten kilometres tall).
    void aPreviewTellsWhyItsPagesCannotBeDrawn()
    {
        ShownReport report;
        report.document = std::make_shared<QTextDocument>();
        report.document->setHtml(QStringLiteral(
            "<table><tr><td><img src=\"none\" width=\"10\" height=\"40000000\"></td></tr></table>"));
        ReportPreview preview(report);
        preview.resize(800, 600);
        preview.show();
        auto *why = preview.findChild<QLabel *>(QStringLiteral("lblPreviewError"));
        QVERIFY(why);
        VESK_AWAIT(why->isVisible(), "the reason shown");
        QCOMPARE(why->text(),
                 QStringLiteral("The report cannot be printed: a row of it is longer than a page "
                                "layout can hold."));
        // Between the commands and the pages, for a person to look at.
        auto *tools = preview.findChild<QToolBar *>(QStringLiteral("tlbPreview"));
        VESK_AWAIT(why->y() >= tools->geometry().bottom() && why->geometry().bottom() < preview.pages().y(),
                   "the reason placed between the commands and the pages");
        preview.grab().save(QStringLiteral(VESK_SCREENSHOT_DIR "/report_preview_not_drawn.png"));
    }

    // A customer's history, two runs of three: on screen, on paper and in files.
    void previewPrintsAndExportsTheSearch()
    {
        Station s;
        QVERIFY(s.load());
        QVERIFY(s.show(true));
        s.runPlan(QStringLiteral("Kyvo"), QStringLiteral("Perkwin"));
        s.runPlan(QStringLiteral("Dovy"), QStringLiteral("Wendlin"));
        s.runPlan(QStringLiteral("Ann"), QStringLiteral("Perkwin"));
        s.find<QPushButton>("cmdClearAll")->click();
        s.query(2)->setEditText(QStringLiteral("perkwin"));
        s.dialogs.clear();

        s.viewReport(false);
        VESK_AWAIT(s.preview() && s.preview()->isVisible(), "the preview shown");
        ReportPreview *preview = s.preview();
        const QString shown = preview->document()->toPlainText();
        QVERIFY(shown.contains(QStringLiteral("Kyvo")) && shown.contains(QStringLiteral("Ann")));
        QVERIFY(!shown.contains(QStringLiteral("Dovy")));

        // Ctrl+P prints what is shown.
        QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(s.printedFiles().size(), 1);
        const QString printed = s.printed.filePath(s.printedFiles().first());
        QVERIFY(isPdf(printed));
        const QString text = test::pdfText(printed);
        QVERIFY2(text.contains(QStringLiteral("Kyvo")) && text.contains(QStringLiteral("Ann")) &&
                     !text.contains(QStringLiteral("Dovy")),
                 qPrintable(text));

        // Export in two types, the file dialog naming the files.
        const QString csv = s.printed.filePath(QStringLiteral("history.CSV"));
        const QString html = s.printed.filePath(QStringLiteral("history.HTM"));
        s.dialogs.answerFile(csv);
        preview->findChild<QAction *>(QStringLiteral("actPreviewExport"))->trigger();
        s.dialogs.answerFile(html);
        QTest::keyClick(preview, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(s.dialogs.messages(),
                 (QStringList{s.text(13078) + " \r\n'" + csv + "'", s.text(13078) + " \r\n'" + html + "'"}));
        for (const QString &path : {csv, html}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString content = QString::fromUtf8(file.readAll());
            QVERIFY2(content.contains(QStringLiteral("Kyvo")) && content.contains(QStringLiteral("Ann")) &&
                         !content.contains(QStringLiteral("Dovy")),
                     qPrintable(content));
        }

        // Esc closes the preview and brings the main form back.
        QTest::keyClick(preview, Qt::Key_Escape);
        VESK_AWAIT(!s.previewWindow().isLoaded(), "the preview closed by Esc");
        QVERIFY(s.form.isVisible());
    }

    // The summary's first page as the operator sees it, for a look: every
    // heading whole, the columns across a landscape page.
    void summaryPagePicture()
    {
        Station s;
        QVERIFY(s.load());
        s.frame.resize(1280, 800);
        QVERIFY(s.show(true));
        s.runPlan(QStringLiteral("Kyvo"), QStringLiteral("Wendlin"));
        s.runPlan(QStringLiteral("Dovy"), QStringLiteral("Perkwin"));
        s.find<QPushButton>("cmdClearAll")->click();
        s.viewReport(true);
        VESK_AWAIT(s.preview() && s.preview()->isVisible(), "the summary preview shown");
        ReportPreview *preview = s.preview();
        QCOMPARE(preview->pages().orientation(), QPageLayout::Landscape);
        VESK_AWAIT(preview->pages().pageCount() > 0, "the summary preview laid out in pages");
        const QString shot = QStringLiteral(VESK_SCREENSHOT_DIR "/report_summary_page.png");
        QDir().mkpath(QStringLiteral(VESK_SCREENSHOT_DIR));
        QVERIFY2(s.frame.grab().save(shot), qPrintable(shot));
    }

    void fileMenuPrintsAndExportsTheLastRun()
    {
        Station s;
        QVERIFY(s.load());
        s.runPlan();
        s.dialogs.clear();
        // The File menu reports the run stored last, whatever the search fields say.
        s.query(2)->setEditText("Nobody");

        s.find<QAction>("mnuFilePrintSummary")->trigger();
        s.find<QAction>("mnuFilePrintResults")->trigger();
        QCOMPARE(s.printedFiles().size(), 2);
        for (const QString &name : s.printedFiles())
            QVERIFY(isPdf(s.printed.filePath(name)));

        // No printer is a printing error, never a silent success nor a search error.
        s.form.reports()->engine().setPrinterSource([] { return std::unique_ptr<QPrinter>(); });
        s.find<QAction>("mnuFilePrintSummary")->trigger();
        QCOMPARE(s.dialogs.messages().size(), 1);
        QVERIFY(s.dialogs.messages().first().startsWith(s.text(13070) + " '"));
        QCOMPARE(s.dialogs.asked().first().title, QStringLiteral("Print Summary"));

        // To file: asked first; No writes nothing, Yes writes the export and names it.
        s.dialogs.clear();
        s.dialogs.answerMessage(Dialogs::Answer::No);
        s.find<QAction>("mnuFileSummaryToFile")->trigger();
        QCOMPARE(s.exports(), QStringList());
        s.find<QComboBox>("cmbFileType")
            ->setCurrentIndex(
                s.find<QComboBox>("cmbFileType")->findData(int(ExportTypes::CommaSeparatedValues)));
        s.dialogs.answerMessage(Dialogs::Answer::Yes);
        s.find<QAction>("mnuFileResultsToFile")->trigger();
        QCOMPARE(s.exports().size(), 1);
        QVERIFY(s.exports().first().endsWith(".CSV"));
        QCOMPARE(s.dialogs.messages().size(), 3);
        QCOMPARE(s.dialogs.messages().at(2),
                 s.text(13078) + " \r\n'" + s.files.path("Results/" + s.exports().first()) + "'");
    }

    void aRunPrintsItsConfiguredReports_data()
    {
        QTest::addColumn<bool>("summary");
        QTest::addColumn<bool>("results");
        QTest::newRow("none") << false << false;
        QTest::newRow("summary") << true << false;
        // The two boxes exclude each other, so a run prints one report at most.
        QTest::newRow("results") << false << true;
    }

    void aRunPrintsItsConfiguredReports()
    {
        QFETCH(bool, summary);
        QFETCH(bool, results);
        Station s;
        QVERIFY(s.load());
        s.find<QCheckBox>("chkConfPrintSummary")->setChecked(summary);
        s.find<QCheckBox>("chkConfPrintResults")->setChecked(results);
        s.find<QLineEdit>("txtCustInfo_1")->setText("Kyvo");

        s.runPlan();

        QVERIFY2(s.dialogs.messages().isEmpty(), qPrintable(s.dialogs.messages().join('\n')));
        QCOMPARE(s.printedFiles().size(), int(summary) + int(results));
        for (const QString &name : s.printedFiles())
            QVERIFY(isPdf(s.printed.filePath(name)));
        // The stored run's customer is now the search.
        QCOMPARE(s.query(1)->currentText(), QStringLiteral("Kyvo"));
    }

    // Each way a report reaches the system's default printer, against a
    // queue that takes the job and then one that refuses it.
    void aRefusedPrintJobIsReported_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("title");
        QTest::newRow("File > Print Summary") << "menu"
                                              << "Print Summary";
        QTest::newRow("Print Results Report After Test") << "run"
                                                         << "Print Results";
        QTest::newRow("the preview's Print") << "preview"
                                             << "Print Summary";
    }

    void aRefusedPrintJobIsReported()
    {
        QFETCH(QString, caller);
        QFETCH(QString, title);
        test::FakePrintServer server;
        QVERIFY2(server.started(), "the print server did not start");
        Station s;
        QVERIFY(s.load());
        s.form.reports()->engine().setPrinterSource(&ReportEngine::defaultPrinter);
        auto storedRuns = [&s] {
            return s.form.publics().ResultsDb.scalar("SELECT count(*) FROM Summary").toInt();
        };
        if (caller == QLatin1String("preview"))
            QVERIFY(s.show(true));
        s.find<QCheckBox>("chkConfPrintResults")->setChecked(caller == QLatin1String("run"));
        if (caller != QLatin1String("run"))
            s.runPlan(QStringLiteral("Kyvo"), QStringLiteral("Wendlin"));
        if (caller == QLatin1String("preview")) {
            s.viewReport(true);
            VESK_AWAIT(s.preview() && s.preview()->isVisible(), "the preview shown");
        }
        s.dialogs.clear();
        auto print = [&] {
            if (caller == QLatin1String("run"))
                s.runPlan(QStringLiteral("Kyvo"), QStringLiteral("Wendlin"));
            else if (caller == QLatin1String("menu"))
                s.find<QAction>("mnuFilePrintSummary")->trigger();
            else
                QTest::keyClick(s.preview(), Qt::Key_P, Qt::ControlModifier);
        };
        const int runsBefore = storedRuns();

        // Taken: printed, and nothing to say.
        print();
        QVERIFY2(s.dialogs.messages().isEmpty(), qPrintable(s.dialogs.messages().join('\n')));
        const QList<QJsonObject> documents = server.requests(QStringLiteral("Send-Document"));
        QCOMPARE(documents.size(), 1);
        const QString document = server.documentPath(documents.first());
        QVERIFY(isPdf(document));
        QVERIFY2(test::pdfText(document).contains(QStringLiteral("Wendlin")),
                 qPrintable(test::pdfText(document)));

        // Refused: a printing error under the print command's title, naming
        // the printer and the print system's reason.
        server.setMode(test::FakePrintServer::Mode::Refuse);
        print();
        QCOMPARE(s.dialogs.messages().size(), 1);
        QCOMPARE(s.dialogs.messages().first(),
                 s.text(13070) +
                     " 'The printer Counter did not take the report: The queue is not accepting jobs.'");
        QCOMPARE(s.dialogs.asked().first().title, title);
        QCOMPARE(server.requests(QStringLiteral("Send-Document")).size(), 1);
        // A run's report that was not printed leaves the run stored.
        QCOMPARE(storedRuns(), runsBefore + (caller == QLatin1String("run") ? 2 : 0));
        QVERIFY(!s.form.runActive());
    }

    // What the operator is told when the print system misbehaves, printing
    // the last run from the File menu: its verdict within the time the print
    // system has, under the print command's title, naming the printer or the
    // print system and what happened; meanwhile the window paints, shows
    // that it waits, and takes no command (not even a close).
    void thePrintSystemsVerdictAtTheWindow_data()
    {
        QTest::addColumn<test::FakePrintServer::Mode>("mode");
        QTest::addColumn<bool>("switchedOff");
        QTest::addColumn<QString>("message"); // "%1": the server's port; empty: printed

        using Mode = test::FakePrintServer::Mode;
        const QString notTaken = QStringLiteral("The printer Counter did not take the report: ");
        QTest::newRow("takes the job") << Mode::Accept << false << QString();
        QTest::newRow("refuses it") << Mode::Refuse << false
                                    << notTaken + QStringLiteral("The queue is not accepting jobs.");
        QTest::newRow("switched off")
            << Mode::Accept << true
            << QStringLiteral(
                   "The print system at 127.0.0.1:%1 cannot be reached: nothing there takes a connection.");
        QTest::newRow("silent") << Mode::Silent << false
                                << QStringLiteral(
                                       "The print system at 127.0.0.1:%1 did not answer within 10 seconds.");
        QTest::newRow("silent on jobs")
            << Mode::SilentOnJobs << false
            << notTaken + QStringLiteral("the print system did not answer within 10 seconds");
        QTest::newRow("one byte at a time")
            << Mode::Dribble << false
            << notTaken + QStringLiteral("the print system did not answer within 10 seconds");
    }

    void thePrintSystemsVerdictAtTheWindow()
    {
        QFETCH(test::FakePrintServer::Mode, mode);
        QFETCH(bool, switchedOff);
        QFETCH(QString, message);

        test::FakePrintServer server;
        QVERIFY2(server.started(), "the print server did not start");
        Station s;
        QVERIFY(s.load());
        QVERIFY(s.show());
        s.runPlan(QStringLiteral("Kyvo"), QStringLiteral("Wendlin"));
        s.form.reports()->engine().setPrinterSource(&ReportEngine::defaultPrinter);
        server.setMode(mode);
        if (switchedOff)
            server.switchOff();
        const bool silent = message.contains(QLatin1String("did not answer"));
        const test::PrintSystemTime time(silent);
        const qint64 bound = time.boundMs();
        s.dialogs.clear();

        // What the window shows while it waits, seen from its own timer.
        bool busyWhileWaiting = false;
        QString infoWhileWaiting;
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, &s.frame, [&] {
            busyWhileWaiting = s.dialogs.busy();
            infoWhileWaiting = s.find<QTextEdit>("txtMessage")->toPlainText().trimmed();
            s.frame.close();
        });
        if (silent)
            look.start(int(bound / 2));
        QElapsedTimer clock;
        clock.start();
        s.find<QAction>("mnuFilePrintSummary")->trigger();
        const qint64 took = clock.elapsed();

        if (message.isEmpty()) {
            QVERIFY2(s.dialogs.messages().isEmpty(), qPrintable(s.dialogs.messages().join('\n')));
            QCOMPARE(server.requests(QStringLiteral("Send-Document")).size(), 1);
        } else {
            QCOMPARE(
                s.dialogs.messages(),
                QStringList{s.text(13070) + " '" +
                            QString(message).replace(QLatin1String("%1"), QString::number(server.port())) +
                            u'\''});
            QCOMPARE(s.dialogs.asked().first().title, QStringLiteral("Print Summary"));
        }
        QVERIFY2(took < bound + 20'000,
                 qPrintable(QStringLiteral("%1 ms against %2 ms").arg(took).arg(bound)));
        if (silent) {
            QVERIFY(busyWhileWaiting);
            QCOMPARE(infoWhileWaiting, QStringLiteral("Printing the report.  Please wait. . ."));
            // The close asked for while it waited was not taken.
            QVERIFY(s.frame.isVisible());
        }
        QVERIFY(!s.dialogs.busy());
        QCOMPARE(s.form.publics().ResultsDb.scalar("SELECT count(*) FROM Summary").toInt() > 0, true);
    }
};

QTEST_MAIN(tst_ReportsFromWindow)
#include "tst_ReportsFromWindow.moc"
