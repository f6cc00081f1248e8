#pragma once

#include "PrintJob.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPaintDevice;
class QPrinter;
class QTextDocument;

namespace vesk {

class Database;
struct ReportData;

// What a report is asked to do.
struct ReportRequest {
    enum Destination { Preview = 0, Printer = 1, File = 2 };

    QString layout;  // "summary" or "results": the layout file <folder>/<layout>.json
    QString formula; // selection formula; empty selects every run
    int destination = Preview;
    int exportCode = 0; // ExportTypes code, used for File
    QString folder;     // where the layout files are and export files go
    QDateTime when;     // the export name's stamp, and "today" for the formula
};

// What came of it. An error text means nothing was printed or written.
struct ReportOutcome {
    // Where it failed: finding the rows (the layout, the formula, the
    // database), on the printer, or writing the export file.
    enum class Failure { None, Search, Printing, Writing };

    Failure failure = Failure::None;
    QString errorText;
    int recordCount = 0;
    QString writtenPath; // File only
    // Preview only: the rows found and the document that shows them, so the
    // preview prints and exports exactly what it shows.
    std::shared_ptr<const ReportData> data;
    std::shared_ptr<QTextDocument> document;
};

// The station's report layer: reads a layout, selects the rows that a
// selection formula chooses from the results database, renders them into
// one document and sends it to the preview, the printer or an export file.
class ReportEngine {
public:
    // Hands out the printer to print on (PrintJob::PrinterSource).
    using PrinterSource = PrintJob::PrinterSource;

    // `emptyPhoneTexts`: what the masked phone fields store when no digit was
    // typed; a report shows such a phone number blank, and a search finds it
    // as a blank field.
    explicit ReportEngine(Database &results, QStringList emptyPhoneTexts = {});

    // The system's default printer, or none when the system has no printer
    // (PrintJob::defaultQueue).
    static std::unique_ptr<QPrinter> defaultPrinter();
    void setPrinterSource(PrinterSource source) { m_printerSource = std::move(source); }

    ReportOutcome run(const ReportRequest &request);

    // Rows already found, on the printer or into the file at `path` in an
    // export type (an existing file is replaced only by a complete new one).
    // Empty when done, else why not.
    QString print(const ReportData &data);
    static QString save(const ReportData &data, int exportCode, const QString &path);

    // The report as one document (its values as the page shows them:
    // ReportWriter::pageHtml), and a printer's page set up for it: the
    // summary's many columns go across a landscape page.
    static std::unique_ptr<QTextDocument> document(const ReportData &data);
    static void setUpPage(QPrinter &printer, const ReportData &data);
    // Puts a report's document on the printer's pages, numbered at their
    // foot; the preview draws its pages with it too: paint(fitted()). Empty
    // when every page is printed, else why not.
    static QString render(const QTextDocument &report, QPrinter &printer);
    // A copy of the report made to fit the device's pages, not yet laid
    // out: its tables span the page's printable width and never run past it,
    // their columns fixed to their widths (ColumnWidths); where their words
    // do not fit whole, the whole report is set in a smaller type, and below
    // the smallest the words that still do not fit break.
    static std::unique_ptr<QTextDocument> fitted(const QTextDocument &report, QPaintDevice &device);
    // Lays a fitted document out on the printer and draws its pages; one
    // too long for the text layout in slices (ReportSlices), their pages
    // filled and numbered as one layout's. Empty when every page is drawn,
    // else why not.
    static QString paint(QTextDocument &pages, QPrinter &printer);

private:
    Database &m_results;
    QStringList m_emptyPhoneTexts;
    PrinterSource m_printerSource;
};

} // namespace vesk
