#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vesk {

// The export file types: the codes the export list carries (as its item
// data), their file extensions, which of them this station writes, and the
// rule that names an export file.
class ExportTypes {
public:
    enum Code {
        RecordStyle = 0,
        TabSeparatedValues = 1,
        Text = 2,
        Dif = 3,
        CommaSeparatedValues = 4,
        CharacterSeparatedValues = 5,
        TabSeparatedText = 6,
        Excel21 = 8,
        Excel30 = 9,
        Excel40 = 10,
        RichText = 15,
        Excel50 = 19,
        Html30 = 20,
        InternetExplorer = 21,
        Netscape = 22,
    };

    struct Entry {
        QString text;
        int code = 0;
    };

    // The extension for a code, dot included; "" for a code without one.
    static QString extension(int code);
    static bool isSupported(int code);
    static QList<int> supportedCodes();
    static bool isExcel(int code);
    static bool isHtml(int code);

    // The export list: catalogue texts 12301-12320 in order, without the
    // slots whose text is "~" (outer blanks ignored) and without the types this station does not write.
    static QList<Entry> exportList(const CatalogueText &catalogue);

    // The setting that keeps the chosen type holds its position in the full
    // list of twenty slots (12301-12320; default 14, Rich Text File). These
    // turn such a position into its code and back, so a stored setting keeps
    // its meaning although the shown list leaves slots out. Nothing for a
    // position outside the list or a code without a slot.
    static std::optional<int> codeOfSlot(int position);
    static std::optional<int> slotOfCode(int code);

    // "<folder>/<NAME> <yyyy-MM-dd HH-mm-ss><ext>", with " (2)", " (3)" ...
    // before the extension when that name is taken, so no export replaces
    // another. The stamp is the same under every locale.
    static QString fileName(const QString &folder, const QString &reportName, const QDateTime &when,
                            int code);

    // The type a file's extension stands for, in any letter case: `preferred`
    // when its extension is that one (several types share ".HTM" and
    // ".xlsx"), else the first written type with it; nothing for another
    // extension or none.
    static std::optional<int> codeOfFile(const QString &path, int preferred);

    // The folder part of a path ("" for a bare file name).
    static QString PathOfFile(const QString &path);
};

} // namespace vesk
