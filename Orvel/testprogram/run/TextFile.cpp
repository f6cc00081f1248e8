/*
 * Reads the file in one call and decodes all its bytes at once; the decoder's error flag then
 * picks the UTF-8 text or the Latin-1 fallback.
 */
#include "TextFile.h"

#include "DisplayErrors.h"

#include <QFile>
#include <QStringDecoder>

namespace vesk {

QString readTextFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw DisplayErrors::fileNotFound(path);
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Latin-1 maps each byte to one character, so this decoding cannot fail.
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

} // namespace vesk
