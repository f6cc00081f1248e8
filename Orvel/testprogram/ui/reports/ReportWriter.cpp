#include "ReportWriter.h"

#include "ExportTypes.h"
#include "ReportData.h"

#include "common/AppError.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace vesk {

namespace {

QString fitted(const QString &value, int width) { return value.left(width).leftJustified(width, u' '); }

QString quoted(const QString &value, QChar separator, bool quoteAll)
{
    const bool needs = quoteAll || value.contains(separator) || value.contains(u'"') ||
                       value.contains(u'\r') || value.contains(u'\n');
    if (!needs)
        return value;
    QString doubled = value;
    doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + doubled + u'"';
}

QString rtfEscaped(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QLatin1String("\\line ");
        else if (c == u'\r' || c == u'\t')
            out += u' ';
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(u)); // RTF takes signed 16-bit code units
    }
    return out;
}

// One RTF table row of cells whose widths follow the layout's columns.
QString rtfRow(const QStringList &cells, const QList<int> &widths, int first, int count, bool bold)
{
    QString row = QStringLiteral("\\trowd\\trgaph60");
    int edge = 0;
    for (int c = first; c < first + count; ++c) {
        edge += qMax(widths.at(c), 4) * 120;
        row += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\cellx%1")
                   .arg(edge);
    }
    row += QStringLiteral("\n\\pard\\intbl");
    for (int c = first; c < first + count; ++c)
        row += (bold ? QStringLiteral("{\\b %1}\\cell") : QStringLiteral(" %1\\cell"))
                   .arg(rtfEscaped(cells.at(c)));
    row += QStringLiteral("\\row\n");
    return row;
}

// "Heading: value" for each header column of a run's first row.
QStringList runHeader(const ReportData &data, int row)
{
    QStringList parts;
    for (int c = 0; c < data.headerColumns; ++c)
        parts << data.headings.at(c) + QStringLiteral(": ") + data.rows.at(row).at(c);
    return parts;
}

} // namespace

QByteArray ReportWriter::write(const ReportData &data, int code)
{
    switch (code) {
    case ExportTypes::RecordStyle: return fixedWidth(data, false);
    case ExportTypes::Text: return fixedWidth(data, true);
    case ExportTypes::TabSeparatedValues: return tabSeparated(data);
    case ExportTypes::TabSeparatedText: return separated(data, u'\t', true);
    case ExportTypes::CommaSeparatedValues: return separated(data, u',', false);
    case ExportTypes::CharacterSeparatedValues: return separated(data, u';', false);
    case ExportTypes::Dif: return dif(data);
    case ExportTypes::RichText: return richText(data);
    default: break;
    }
    if (ExportTypes::isHtml(code))
        return html(data).toUtf8();
    if (ExportTypes::isExcel(code))
        return workbook(data);
    throw AppError(0, QStringLiteral("The export file type %1 is not written by this station.").arg(code),
                   QStringLiteral("Reports"));
}

QByteArray ReportWriter::fixedWidth(const ReportData &data, bool withHeadings)
{
    auto line = [&](const QStringList &cells) {
        QStringList fields;
        for (int c = 0; c < cells.size(); ++c)
            fields << fitted(cells.at(c), data.widths.at(c));
        return fields.join(u' ') + u'\n';
    };
    QString out;
    if (withHeadings)
        out += data.title + QStringLiteral("\n\n") + line(data.headings);
    for (const QStringList &row : data.rows)
        out += line(row);
    return out.toUtf8();
}

QByteArray ReportWriter::separated(const ReportData &data, QChar separator, bool quoteAll)
{
    auto line = [&](const QStringList &cells) {
        QStringList fields;
        for (const QString &cell : cells)
            fields << quoted(cell, separator, quoteAll);
        return fields.join(separator) + QStringLiteral("\r\n");
    };
    QString out = line(data.headings);
    for (const QStringList &row : data.rows)
        out += line(row);
    return out.toUtf8();
}

QByteArray ReportWriter::tabSeparated(const ReportData &data)
{
    auto line = [](const QStringList &cells) {
        QStringList fields;
        for (QString cell : cells) {
            cell.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
            fields << cell;
        }
        return fields.join(u'\t') + u'\n';
    };
    QString out = line(data.headings);
    for (const QStringList &row : data.rows)
        out += line(row);
    return out.toUtf8();
}

QByteArray ReportWriter::dif(const ReportData &data)
{
    auto text = [](QString value) {
        value.replace(QLatin1String("\""), QLatin1String("\"\""));
        return u'"' + value + u'"';
    };
    QString out;
    auto entry = [&](const QString &topic, int number, const QString &value) {
        out += topic + QStringLiteral("\r\n0,%1\r\n").arg(number) + value + QStringLiteral("\r\n");
    };
    entry(QStringLiteral("TABLE"), 1, text(QString()));
    entry(QStringLiteral("VECTORS"), int(data.headings.size()), text(QString()));
    entry(QStringLiteral("TUPLES"), int(data.rows.size()) + 1, text(QString()));
    entry(QStringLiteral("DATA"), 0, text(QString()));
    auto tuple = [&](const QStringList &cells) {
        out += QStringLiteral("-1,0\r\nBOT\r\n");
        for (const QString &cell : cells)
            out += QStringLiteral("1,0\r\n") + text(cell) + QStringLiteral("\r\n");
    };
    tuple(data.headings);
    for (const QStringList &row : data.rows)
        tuple(row);
    out += QStringLiteral("-1,0\r\nEOD\r\n");
    return out.toUtf8();
}

QByteArray ReportWriter::richText(const ReportData &data)
{
    const int lineFirst = data.headerColumns;
    const int lineCount = int(data.headings.size()) - lineFirst;
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                                 "\\f0\\fs20\n{\\pard\\b\\fs28 %1\\par}\n")
                      .arg(rtfEscaped(data.title));
    for (int r = 0; r < data.rows.size(); ++r) {
        if (data.headerColumns > 0 && data.startsRun(r)) {
            out += QStringLiteral("{\\pard\\sb240\\b %1\\par}\n")
                       .arg(rtfEscaped(runHeader(data, r).join(QLatin1String("   "))));
            out += rtfRow(data.headings, data.widths, lineFirst, lineCount, true);
        } else if (r == 0) {
            out += rtfRow(data.headings, data.widths, lineFirst, lineCount, true);
        }
        out += rtfRow(data.rows.at(r), data.widths, lineFirst, lineCount, false);
    }
    out += QStringLiteral("\\pard\\par\n}\n");
    return out.toLatin1(); // every character above 0x7F is escaped
}

QString ReportWriter::html(const ReportData &data)
{
    const int lineFirst = data.headerColumns;
    auto cells = [&](const QStringList &values, const char *tag) {
        QString row = QStringLiteral("<tr>");
        for (int c = lineFirst; c < values.size(); ++c)
            row += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), values.at(c).toHtmlEscaped());
        return row + QStringLiteral("</tr>\n");
    };
    const QString tableStart =
        QStringLiteral("<table class=\"lines\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n");
    QString out =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "</head>\n<body>\n<h2>%1</h2>\n")
            .arg(data.title.toHtmlEscaped());
    bool open = false;
    for (int r = 0; r < data.rows.size(); ++r) {
        if (data.startsRun(r) && (r == 0 || data.headerColumns > 0)) {
            if (open)
                out += QStringLiteral("</table>\n");
            if (data.headerColumns > 0) {
                QStringList parts = runHeader(data, r);
                for (QString &part : parts)
                    part = part.toHtmlEscaped();
                out += QStringLiteral("<p class=\"run\"><b>%1</b></p>\n")
                           .arg(parts.join(QLatin1String(" &nbsp; ")));
            }
            out += tableStart + cells(data.headings, "th");
            open = true;
        }
        out += cells(data.rows.at(r), "td");
    }
    if (open)
        out += QStringLiteral("</table>\n");
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

QByteArray ReportWriter::workbook(const ReportData &data)
{
    // The library writes only to a named file, so the workbook is made in a
    // private folder and its bytes are handed back like every other format.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw AppError(0,
                       QStringLiteral("No temporary folder for the workbook: %1").arg(scratch.errorString()),
                       QStringLiteral("Reports"));
    const QString path = scratch.filePath(QStringLiteral("report.xlsx"));
    const QByteArray encodedPath = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(encodedPath.constData());
    if (!book)
        throw AppError(0, QStringLiteral("The workbook cannot be started."), QStringLiteral("Reports"));
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    auto put = [&](int row, const QStringList &cells, lxw_format *format) {
        for (int c = 0; c < cells.size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(c), cells.at(c).toUtf8().constData(),
                                   format);
    };
    put(0, data.headings, bold);
    for (int r = 0; r < data.rows.size(); ++r)
        put(r + 1, data.rows.at(r), nullptr);
    for (int c = 0; c < data.widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), data.widths.at(c) + 1, nullptr);
    const lxw_error closed = workbook_close(book); // frees the workbook whatever the outcome
    if (closed != LXW_NO_ERROR)
        throw AppError(
            0, QStringLiteral("The workbook cannot be written: %1").arg(QLatin1String(lxw_strerror(closed))),
            QStringLiteral("Reports"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(0, QStringLiteral("The workbook cannot be read back: %1").arg(file.errorString()),
                       QStringLiteral("Reports"));
    return file.readAll();
}

} // namespace vesk
