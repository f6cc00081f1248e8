#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QTextDocument;

namespace vesk {

class Database;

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
    QString errorText;
    int recordCount = 0;
    QString writtenPath;                     // File only
    std::shared_ptr<QTextDocument> document; // Preview and Printer: the rendered report
};

// The station's report layer: reads a layout, selects the rows that a
// selection formula chooses from the results database, renders them into
// one document and sends it to the preview, the printer or an export file.
class ReportEngine {
public:
    // Hands out the printer to print on; no printer means there is none.
    using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;

    explicit ReportEngine(Database &results);

    // The system's default printer, or none when the system has no printer.
    static std::unique_ptr<QPrinter> defaultPrinter();
    void setPrinterSource(PrinterSource source) { m_printerSource = std::move(source); }

    ReportOutcome run(const ReportRequest &request);

private:
    Database &m_results;
    PrinterSource m_printerSource;
};

} // namespace vesk
