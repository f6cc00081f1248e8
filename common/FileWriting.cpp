#include "FileWriting.h"

#include <QFileDevice>

namespace vesk {

QString writeAllBytes(QFileDevice &file, QByteArrayView bytes)
{
    Q_ASSERT(file.openMode().testFlag(QIODevice::Unbuffered));
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = file.write(bytes.data() + written, bytes.size() - written);
        // A write that takes nothing fails with the system's reason: Qt sets
        // the text from the error number then, and only then.
        if (step <= 0)
            return file.errorString();
        written += step;
    }
    return {};
}

} // namespace vesk
