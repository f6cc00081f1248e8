#pragma once

#include <QByteArrayView>
#include <QString>

class QFileDevice;

namespace vesk {

// Writes every byte to a file opened with QIODevice::Unbuffered and returns
// why it could not (empty when every byte was written). The system may take
// part of a write and refuse only the rest: a full disk takes what still
// fits. Qt then reports the short count without a reason ("Unknown error"),
// so what is left is written again until the system refuses it with its own
// reason ("No space left on device").
QString writeAllBytes(QFileDevice &file, QByteArrayView bytes);

} // namespace vesk
