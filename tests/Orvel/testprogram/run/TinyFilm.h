#pragma once

#include "station/AviWriter.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <utility>

namespace vesk::test {

// A short film of one changing colour in the form the station's own films
// take, so film tests need no sample file.
inline QList<QImage> tinyFilmFrames(int frames, int side)
{
    QList<QImage> images;
    for (int frame = 0; frame < frames; ++frame) {
        QImage image(side, side, QImage::Format_RGB888);
        image.fill(QColor(128, (255 - frame * 25) & 0xFF, (frame * 25) & 0xFF));
        images << image;
    }
    return images;
}

inline bool writeTinyFilm(const QString &path, int frames = 10, int side = 16, int framesPerSecond = 10)
{
    return AviWriter::write(path, tinyFilmFrames(frames, side), framesPerSecond);
}

// Files named as films that no back end can open, as an operator may find
// them in the media folder: named, with their bytes.
inline QList<std::pair<const char *, QByteArray>> filmsThatCannotOpen()
{
    QByteArray noise(4096, '\0');
    QRandomGenerator bytes(41);
    for (char &byte : noise)
        byte = char(bytes.bounded(256));
    const QByteArray film = AviWriter::film(tinyFilmFrames(10, 16), 10);
    // "RIFF", the file's length and "AVI ", with nothing after them.
    const QByteArray bareHeader = film.left(12);
    // Cut inside the header list, before any stream is described.
    const QByteArray truncated = film.left(64);
    return {{"random bytes", noise}, {"a bare header", bareHeader}, {"a truncated film", truncated}};
}

} // namespace vesk::test
