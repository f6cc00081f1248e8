#pragma once

#include "station/AviWriter.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace vesk::test {

// Writes a short film of one changing colour in the form the station's own
// films take, so film tests need no sample file.
inline bool writeTinyFilm(const QString &path, int frames = 10, int side = 16, int framesPerSecond = 10)
{
    QList<QImage> images;
    for (int frame = 0; frame < frames; ++frame) {
        QImage image(side, side, QImage::Format_RGB888);
        image.fill(QColor(128, (255 - frame * 25) & 0xFF, (frame * 25) & 0xFF));
        images << image;
    }
    return AviWriter::write(path, images, framesPerSecond);
}

} // namespace vesk::test
