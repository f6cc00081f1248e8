#pragma once

#include <QByteArray>
#include <QString>

namespace vesk {

struct ReportData;

// The export file formats, each written from the same report rows. Every
// writer returns the whole file's bytes; the caller saves them in one step.
class ReportWriter {
public:
    // The file for an export code (see ExportTypes); throws AppError for a
    // code this station does not write or when a library fails.
    static QByteArray write(const ReportData &data, int code);

    // Fixed-width columns: Record Style is the rows alone, Text adds the
    // title and the headings.
    static QByteArray fixedWidth(const ReportData &data, bool withHeadings);
    // Headings and rows with a separator; quoted as RFC 4180 does (quotes
    // doubled, a field quoted when it holds the separator, a quote or a line
    // break), or every field quoted when quoteAll is set.
    static QByteArray separated(const ReportData &data, QChar separator, bool quoteAll);
    // Plain tab-separated values: a tab or line break inside a value becomes a blank.
    static QByteArray tabSeparated(const ReportData &data);
    static QByteArray dif(const ReportData &data);
    static QByteArray richText(const ReportData &data);
    static QString html(const ReportData &data);
    // The same page as the printed report's source: each value without the
    // blanks at its end, which take no room on paper.
    static QString pageHtml(const ReportData &data);
    // Numbers, dates and times as a spreadsheet's own values.
    static QByteArray workbook(const ReportData &data);

    // A cell of a CSV, TSV or DIF file as a spreadsheet must take it: a text
    // that a spreadsheet would run as a formula (its first non-blank
    // character "=", "+", "-" or "@") gets a leading apostrophe, which makes
    // it text; a number stays as it is.
    static QString spreadsheetText(const QString &value);
};

} // namespace vesk
