#include "GridKeys.h"

namespace vesk::GridKeys {

Typed NumericKeyFilter(const QString &text, QChar key)
{
    if (key == QChar(Escape) || key == u'-')
        return {key, QString()};
    if (key == u'.')
        return {text.contains(u'.') ? QChar() : key, text};
    const bool passes = (key >= u'0' && key <= u'9') || key == QChar(Backspace);
    return {passes ? key : QChar(), text};
}

Move TabKeyDown(int key, int shift, int column, int lastColumn)
{
    if (key != TabKey)
        return {key, column};
    if (shift == ShiftMask && column == 0)
        return {UpKey, lastColumn};
    if (shift == 0 && column == lastColumn)
        return {DownKey, 0};
    return {key, column};
}

} // namespace vesk::GridKeys
