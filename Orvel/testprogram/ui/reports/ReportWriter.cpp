#include "ReportWriter.h"

#include "ExportTypes.h"
#include "ReportData.h"

#include "common/AppError.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <optional>

#include <xlsxwriter.h>

namespace vesk {

namespace {

std::optional<double> number(const QString &value)
{
    bool ok = false;
    const double result = QLocale::c().toDouble(value.trimmed(), &ok);
    return ok ? std::optional<double>(result) : std::nullopt;
}

// A measured value or limit as the results list writes it: a number and,
// after a blank, its unit ("99.72 Units", " .94", "-3 dBm").
struct Measure {
    double value = 0;
    QString unit;
};
std::optional<Measure> measure(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)(?:\\s+([^\\d\\s\"][^\"]*?))?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<double> n = number(match.captured(1));
    if (!n)
        return std::nullopt;
    return Measure{*n, match.captured(2)};
}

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

// What column c's values are; free text where the rows do not say.
ReportFields::ValueKind kindOf(const ReportData &data, int column)
{
    return column < data.kinds.size() ? data.kinds.at(column) : ReportFields::ValueKind::Text;
}

// The style that shows a stored value with every blank it holds (HTML would
// fold a run of blanks into one and drop those at either end): free text
// wraps between its words, every other value stays on one line.
QString keptBlanks(bool wraps)
{
    return wraps ? QStringLiteral("white-space: pre-wrap") : QStringLiteral("white-space: pre");
}

// A value as the page shows it: without the blanks at its end, which show
// nothing and would take room. The file keeps it as stored.
QString shown(const QString &value, bool page)
{
    if (!page)
        return value;
    qsizetype end = value.size();
    while (end > 0 && value.at(end - 1).isSpace())
        --end;
    return value.left(end);
}

// Text kept on one line where the text around it flows: on the page its
// blanks do not break (the page's layout takes no style for a part of a
// line), in the file a browser takes the style.
QString unbroken(const QString &text, bool page)
{
    QString kept = text;
    if (page)
        kept.replace(u' ', QChar::Nbsp);
    return QStringLiteral("<span style=\"white-space: pre\">%1</span>").arg(kept.toHtmlEscaped());
}

// A run's own fields at the head of its table, above the lines' headings, so
// that a page the run goes on to names the run again: its "Heading:" and
// value pairs, three to a line. A heading and every value but free text stay
// on one line; free text wraps between its words, and the pairs between each
// other.
QString htmlRunHeader(const ReportData &data, int row, bool page)
{
    constexpr int PairsPerLine = 3;
    QString pairs;
    for (int c = 0; c < data.headerColumns; ++c) {
        if (c > 0)
            pairs += c % PairsPerLine == 0 ? QStringLiteral("<br/>") : QStringLiteral("    ");
        const QString value = shown(data.rows.at(row).at(c), page);
        pairs +=
            QStringLiteral("<b>%1</b>&nbsp;%2")
                .arg(unbroken(data.headings.at(c) + u':', page),
                     ReportFields::wraps(kindOf(data, c)) ? value.toHtmlEscaped() : unbroken(value, page));
    }
    return QStringLiteral(
               "<tr class=\"run\"><td colspan=\"%1\" style=\"white-space: pre-wrap\">%2</td></tr>\n")
        .arg(data.headings.size() - data.headerColumns)
        .arg(pairs);
}

// The report as an HTML page: for the file, or (`page`) for the printed pages.
// The summary is one table; a results report is a table a run, the run's own
// fields at its head. Each table's head (its headings, and a run's fields)
// comes again on each page it goes on to.
QString htmlOf(const ReportData &data, bool page)
{
    const int lineFirst = data.headerColumns;
    // The lines share out the page's width. A heading and every value but
    // free text are never broken inside; free text wraps between its words.
    // Where there is free text, the other columns take only the room their
    // values need (the "1%" of an HTML table) and the free text the rest.
    auto wraps = [&](int c) { return ReportFields::wraps(kindOf(data, c)); };
    bool freeText = false;
    for (int c = lineFirst; c < data.headings.size(); ++c)
        freeText = freeText || wraps(c);
    const QString narrow = freeText ? QStringLiteral(" width=\"1%\"") : QString();
    auto cells = [&](const QStringList &values, const char *tag, bool headings) {
        QString row = QStringLiteral("<tr>");
        for (int c = lineFirst; c < values.size(); ++c)
            row += QStringLiteral("<%1 style=\"%3\"%4>%2</%1>")
                       .arg(QLatin1String(tag), shown(values.at(c), page).toHtmlEscaped(),
                            headings ? QStringLiteral("white-space: nowrap") : keptBlanks(wraps(c)),
                            wraps(c) ? QString() : narrow);
        return row + QStringLiteral("</tr>\n");
    };
    const QString tableStart =
        QStringLiteral("<table class=\"lines\"%1 width=\"100%\" border=\"1\" cellspacing=\"0\" "
                       "cellpadding=\"3\">\n<thead>\n")
            .arg(data.headerColumns > 0 ? QStringLiteral(" style=\"margin-top: 10px\"") : QString());
    const QString tableEnd = QStringLiteral("</tbody>\n</table>\n");
    QString out =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "</head>\n<body>\n<h2>%1</h2>\n")
            .arg(data.title.toHtmlEscaped());
    bool open = false;
    for (int r = 0; r < data.rows.size(); ++r) {
        if (data.startsRun(r) && (r == 0 || data.headerColumns > 0)) {
            if (open)
                out += tableEnd;
            out += tableStart;
            if (data.headerColumns > 0)
                out += htmlRunHeader(data, r, page);
            out += cells(data.headings, "th", true) + QStringLiteral("</thead>\n<tbody>\n");
            open = true;
        }
        out += cells(data.rows.at(r), "td", false);
    }
    if (open)
        out += tableEnd;
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

} // namespace

QString ReportWriter::spreadsheetText(const QString &value)
{
    const auto first = std::find_if(value.cbegin(), value.cend(), [](QChar c) { return !c.isSpace(); });
    if (first == value.cend() || !QStringLiteral("=+-@").contains(*first) || number(value))
        return value;
    return u'\'' + value;
}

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
            fields << quoted(spreadsheetText(cell), separator, quoteAll);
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
            fields << spreadsheetText(cell);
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
            out += QStringLiteral("1,0\r\n") + text(spreadsheetText(cell)) + QStringLiteral("\r\n");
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

QString ReportWriter::html(const ReportData &data) { return htmlOf(data, false); }

QString ReportWriter::pageHtml(const ReportData &data) { return htmlOf(data, true); }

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
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format *timeFormat = workbook_add_format(book);
    format_set_num_format(timeFormat, "hh:mm:ss");
    // A value with a unit is a number shown with its unit, one format a unit.
    QHash<QString, lxw_format *> unitFormats;
    auto unitFormat = [&](const QString &unit) -> lxw_format * {
        if (unit.isEmpty())
            return nullptr;
        lxw_format *&format = unitFormats[unit];
        if (!format) {
            format = workbook_add_format(book);
            format_set_num_format(format, QStringLiteral("General\" %1\"").arg(unit).toUtf8().constData());
        }
        return format;
    };
    auto text = [&](lxw_row_t row, lxw_col_t column, const QString &value, lxw_format *format) {
        worksheet_write_string(sheet, row, column, value.toUtf8().constData(), format);
    };
    for (int c = 0; c < data.headings.size(); ++c)
        text(0, lxw_col_t(c), data.headings.at(c), bold);
    // Numbers, dates and times go in as such, so a spreadsheet can sum and
    // sort them; false for a value that does not read as its column's kind.
    auto typed = [&](lxw_row_t row, lxw_col_t column, const QString &value, ReportFields::ValueKind kind) {
        switch (kind) {
        case ReportFields::ValueKind::Number:
            if (const auto measured = measure(value)) {
                worksheet_write_number(sheet, row, column, measured->value, unitFormat(measured->unit));
                return true;
            }
            return false;
        case ReportFields::ValueKind::Date:
            if (const QDate date = QDate::fromString(value, Qt::ISODate); date.isValid()) {
                lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, row, column, &when, dateFormat);
                return true;
            }
            return false;
        case ReportFields::ValueKind::Time:
            if (const QTime time = QTime::fromString(value, Qt::ISODate); time.isValid()) {
                lxw_datetime when{0, 0, 0, time.hour(), time.minute(), double(time.second())};
                worksheet_write_datetime(sheet, row, column, &when, timeFormat);
                return true;
            }
            return false;
        case ReportFields::ValueKind::Text:
        case ReportFields::ValueKind::Code: return false;
        }
        return false;
    };
    for (int r = 0; r < data.rows.size(); ++r) {
        const auto row = lxw_row_t(r + 1);
        for (int c = 0; c < data.rows.at(r).size(); ++c) {
            const auto column = lxw_col_t(c);
            const QString &value = data.rows.at(r).at(c);
            // A value that does not read as one stays text.
            if (!value.isEmpty() && !typed(row, column, value, kindOf(data, c)))
                text(row, column, value, nullptr);
        }
    }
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
