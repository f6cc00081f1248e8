#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace vesk {

// Writes a film as an AVI file of uncompressed 32-bit frames. That form needs
// no encoder, and the FFmpeg back end of Qt Multimedia plays it.
class AviWriter {
public:
    // The file's bytes; every frame is taken at the first frame's size.
    static QByteArray film(const QList<QImage> &frames, int framesPerSecond);
    // Writes the film under a work name and moves it into place; false when
    // the file could not be written.
    static bool write(const QString &path, const QList<QImage> &frames, int framesPerSecond);
};

} // namespace vesk
