/*
 * Maps export codes to file extensions and to slots of the export list, builds export file names,
 * and tells a chosen file's code from its suffix. The Slots table fixes the list order:
 * exportList, supportedCodes, codeOfSlot and slotOfCode all walk it by position, so a slot's index
 * and its code differ once codes skip numbers. extension() is the one table of suffixes that both
 * fileName and codeOfFile read.
 */
#include "ExportTypes.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>

namespace vesk {

namespace {

// Catalogue id and code of each slot of the export list, in list order.
struct Slot {
    int catalogueId;
    int code;
};
// Codes skip 14, 16 and 18, so from the fifteenth slot on a slot's position no longer equals its
// code; position 14 holds code 15.
constexpr Slot Slots[] = {{12301, 0},  {12302, 1},  {12303, 2},  {12304, 3},  {12305, 4},
                          {12306, 5},  {12307, 6},  {12308, 7},  {12309, 8},  {12310, 9},
                          {12311, 10}, {12312, 11}, {12313, 12}, {12314, 13}, {12315, 15},
                          {12316, 17}, {12317, 19}, {12318, 20}, {12319, 21}, {12320, 22}};

} // namespace

QString ExportTypes::extension(int code)
{
    // A code outside these cases yields an empty string, so fileName then adds no extension and
    // codeOfFile never matches that code.
    switch (code) {
    case 0: return QStringLiteral(".REC");
    case 1: return QStringLiteral(".TSV");
    case 2: return QStringLiteral(".TXT");
    case 3: return QStringLiteral(".DIF");
    case 4: return QStringLiteral(".CSV");
    case 5: return QStringLiteral(".CHR");
    case 6: return QStringLiteral(".TTX");
    case 7: return QStringLiteral(".RPT");
    case 8:
    case 9:
    case 10:
    case 19:
        // All four Excel entries write one modern workbook.
        return QStringLiteral(".xlsx");
    case 11: return QStringLiteral(".WK1");
    case 12: return QStringLiteral(".WK3");
    case 13: return QStringLiteral(".WKS");
    case 15: return QStringLiteral(".RTF");
    case 17: return QStringLiteral(".DOC");
    case 20:
    case 21:
    case 22: return QStringLiteral(".HTM");
    default: return QString();
    }
}

bool ExportTypes::isExcel(int code)
{
    return code == Excel21 || code == Excel30 || code == Excel40 || code == Excel50;
}

bool ExportTypes::isHtml(int code) { return code == Html30 || code == InternetExplorer || code == Netscape; }

bool ExportTypes::isSupported(int code)
{
    return (code >= RecordStyle && code <= TabSeparatedText) || code == RichText || isExcel(code) ||
           isHtml(code);
}

QList<int> ExportTypes::supportedCodes()
{
    QList<int> codes;
    for (const Slot &slot : Slots) {
        if (isSupported(slot.code))
            codes << slot.code;
    }
    return codes;
}

QList<ExportTypes::Entry> ExportTypes::exportList(const CatalogueText &catalogue)
{
    QList<Entry> entries;
    for (const Slot &slot : Slots) {
        if (!isSupported(slot.code))
            continue;
        const QString text = catalogue(slot.catalogueId);
        // The catalogue marks an unused slot with "~", blanks or not.
        if (text.trimmed() == QLatin1String("~"))
            continue;
        entries << Entry{text, slot.code};
    }
    return entries;
}

std::optional<int> ExportTypes::codeOfSlot(int position)
{
    // The position counts every slot in Slots, supported or not, so it matches an index into
    // exportList's result only while no slot before it was skipped.
    if (position < 0 || position >= int(std::size(Slots)))
        return std::nullopt;
    return Slots[position].code;
}

std::optional<int> ExportTypes::slotOfCode(int code)
{
    for (int i = 0; i < int(std::size(Slots)); ++i) {
        if (Slots[i].code == code)
            return i;
    }
    return std::nullopt;
}

QString ExportTypes::fileName(const QString &folder, const QString &reportName, const QDateTime &when,
                              int code)
{
    const QString base = QDir(folder).filePath(reportName.trimmed().toUpper() + u' ' +
                                               when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
    const QString ext = extension(code);
    QString candidate = base + ext;
    // Counting starts at 2: with base.CSV and base (2).CSV already on disk, the loop returns base
    // (3).CSV.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
    return candidate;
}

std::optional<int> ExportTypes::codeOfFile(const QString &path, int preferred)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return std::nullopt;
    const auto fits = [&suffix](int code) {
        return extension(code).compare(u'.' + suffix, Qt::CaseInsensitive) == 0;
    };
    // Several codes share one extension (.xlsx, .HTM), so the caller's preferred code wins when it
    // fits; otherwise the first supported code in slot order is taken.
    if (isSupported(preferred) && fits(preferred))
        return preferred;
    for (int code : supportedCodes()) {
        if (fits(code))
            return code;
    }
    return std::nullopt;
}

QString ExportTypes::PathOfFile(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // Only '/' counts as a separator: "a/b/c.csv" gives "a/b", and a path with no slash gives an
    // empty string.
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace vesk
