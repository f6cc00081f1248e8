#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace vesk::test {

// Writes a short uncompressed AVI film (24-bit frames of one changing colour),
// so film tests need no sample file.
inline bool writeTinyFilm(const QString &path, int frames = 10, int side = 16, int framesPerSecond = 10)
{
    auto u32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    auto u16 = [](quint16 value) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    auto chunk = [&](const char *id, const QByteArray &data) {
        QByteArray out = QByteArray(id, 4) + u32(quint32(data.size())) + data;
        if (data.size() % 2)
            out += '\0';
        return out;
    };
    auto list = [&](const char *type, const QByteArray &data) {
        return chunk("LIST", QByteArray(type, 4) + data);
    };

    const int rowBytes = (side * 3 + 3) & ~3;
    const quint32 frameBytes = quint32(rowBytes * side);

    QByteArray avih;
    avih += u32(1000000 / framesPerSecond) + u32(frameBytes * framesPerSecond) + u32(0) + u32(0x10);
    avih +=
        u32(quint32(frames)) + u32(0) + u32(1) + u32(frameBytes) + u32(quint32(side)) + u32(quint32(side));
    avih += QByteArray(16, '\0');

    QByteArray strh = QByteArray("vidsDIB ", 8);
    strh += u32(0) + u16(0) + u16(0) + u32(0) + u32(1) + u32(quint32(framesPerSecond)) + u32(0);
    strh += u32(quint32(frames)) + u32(frameBytes) + u32(0xFFFFFFFF) + u32(0);
    strh += u16(0) + u16(0) + u16(quint16(side)) + u16(quint16(side));

    QByteArray strf;
    strf += u32(40) + u32(quint32(side)) + u32(quint32(side)) + u16(1) + u16(24) + u32(0) + u32(frameBytes);
    strf += u32(0) + u32(0) + u32(0) + u32(0);

    const QByteArray header =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    QByteArray movi;
    QByteArray index;
    for (int frame = 0; frame < frames; ++frame) {
        QByteArray pixels(int(frameBytes), '\0');
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column) {
                char *pixel = pixels.data() + row * rowBytes + column * 3;
                pixel[0] = char(frame * 25);
                pixel[1] = char(255 - frame * 25);
                pixel[2] = char(128);
            }
        index += QByteArray("00db", 4) + u32(0x10) + u32(quint32(4 + movi.size())) + u32(frameBytes);
        movi += chunk("00db", pixels);
    }
    const QByteArray body = QByteArray("AVI ", 4) + header + list("movi", movi) + chunk("idx1", index);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(chunk("RIFF", body)) > 0;
}

} // namespace vesk::test
