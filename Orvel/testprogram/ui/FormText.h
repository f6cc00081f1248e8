#pragma once

#include <QString>

namespace vesk {

// Text rules of the main window that other parts call: names made safe for
// statements and queries, captions that show "&" literally, and the phone
// masks turned into Qt input masks.
class FormText {
public:
    // The name without leading and trailing blanks, each single quote and
    // grave accent replaced by "^" (caret mode, for plan and path names) or by
    // the query wildcard "*" (otherwise). Every character is examined, so no
    // quote survives behind trailing blanks.
    static QString ReplaceQuotes(const QString &name, bool caretMode);
    // Every "&" doubled, so a caption shows it instead of taking an access key.
    static QString DoubleAmpersands(const QString &text);
    // The Qt input mask for a catalogue phone mask such as "(###) ###-####":
    // "#" takes a digit, every other character is shown as it is, and empty
    // places show "_". An empty mask gives no input mask at all.
    static QString InputMaskOf(const QString &phoneMask);
};

} // namespace vesk
