#include "AviWriter.h"

#include <QDataStream>
#include <QSaveFile>

namespace vesk {

namespace {

constexpr int BytesPerPixel = 4;

// A RIFF chunk under construction: its id, then its size once its body is known.
class Chunk {
public:
    explicit Chunk(const char *id, const char *listType = nullptr) : m_id(id)
    {
        m_stream.setByteOrder(QDataStream::LittleEndian);
        if (listType)
            m_stream.writeRawData(listType, 4);
    }
    QDataStream &data() { return m_stream; }
    void append(const QByteArray &bytes) { m_stream.writeRawData(bytes.constData(), int(bytes.size())); }
    QByteArray bytes() const
    {
        QByteArray out(m_id, 4);
        QDataStream size(&out, QIODevice::Append);
        size.setByteOrder(QDataStream::LittleEndian);
        size << quint32(m_body.size());
        out += m_body;
        if (m_body.size() % 2)
            out += '\0';
        return out;
    }

private:
    const char *m_id;
    QByteArray m_body;
    QDataStream m_stream{&m_body, QIODevice::Append};
};

// A frame's pixels as a bottom-up 32-bit bitmap: blue, green, red and an
// opaque fourth byte. Qt Multimedia's video path converts 24-bit frames to
// four bytes a pixel and then reads a row past the decoder's buffer when it
// hands them to OpenGL; 32-bit frames go through unconverted.
QByteArray bitmapRows(const QImage &frame, const QSize &size)
{
    const QImage rgb = frame.scaled(size).convertToFormat(QImage::Format_RGB888);
    const int rowBytes = size.width() * BytesPerPixel;
    QByteArray pixels(rowBytes * size.height(), '\0');
    for (int y = 0; y < size.height(); ++y) {
        const uchar *source = rgb.constScanLine(y);
        char *target = pixels.data() + (size.height() - 1 - y) * rowBytes;
        for (int x = 0; x < size.width(); ++x) {
            target[x * BytesPerPixel] = char(source[x * 3 + 2]);
            target[x * BytesPerPixel + 1] = char(source[x * 3 + 1]);
            target[x * BytesPerPixel + 2] = char(source[x * 3]);
            target[x * BytesPerPixel + 3] = char(0xFF);
        }
    }
    return pixels;
}

} // namespace

QByteArray AviWriter::film(const QList<QImage> &frames, int framesPerSecond)
{
    const QSize size = frames.isEmpty() ? QSize(1, 1) : frames.first().size();
    const quint32 width = quint32(size.width());
    const quint32 height = quint32(size.height());
    const quint32 frameBytes = quint32(size.width() * BytesPerPixel * size.height());
    const quint32 count = quint32(frames.size());
    // At least one frame a second, so the frame time stays defined.
    const quint32 rate = quint32(qMax(1, framesPerSecond));

    Chunk mainHeader("avih");
    mainHeader.data() << quint32(1000000 / rate) << frameBytes * rate << quint32(0)
                      << quint32(0x10) // the film has an index
                      << count << quint32(0) << quint32(1) << frameBytes << width << height << quint32(0)
                      << quint32(0) << quint32(0) << quint32(0);

    Chunk streamHeader("strh");
    streamHeader.append(QByteArrayLiteral("vidsDIB "));
    streamHeader.data() << quint32(0) << quint16(0) << quint16(0) << quint32(0) << quint32(1) << rate
                        << quint32(0) << count << frameBytes << quint32(0xFFFFFFFF) << quint32(0)
                        << quint16(0) << quint16(0) << quint16(width) << quint16(height);

    Chunk streamFormat("strf");
    streamFormat.data() << quint32(40) << width << height << quint16(1) << quint16(8 * BytesPerPixel)
                        << quint32(0) << frameBytes << quint32(0) << quint32(0) << quint32(0) << quint32(0);

    Chunk streamList("LIST", "strl");
    streamList.append(streamHeader.bytes());
    streamList.append(streamFormat.bytes());
    Chunk headerList("LIST", "hdrl");
    headerList.append(mainHeader.bytes());
    headerList.append(streamList.bytes());

    Chunk movie("LIST", "movi");
    Chunk index("idx1");
    quint32 offset = 4; // from the start of the "movi" type
    for (const QImage &frame : frames) {
        Chunk picture("00db");
        picture.append(bitmapRows(frame, size));
        const QByteArray bytes = picture.bytes();
        index.append(QByteArrayLiteral("00db"));
        index.data() << quint32(0x10) << offset << frameBytes; // every frame is a key frame
        movie.append(bytes);
        offset += quint32(bytes.size());
    }

    Chunk riff("RIFF", "AVI ");
    riff.append(headerList.bytes());
    riff.append(movie.bytes());
    riff.append(index.bytes());
    return riff.bytes();
}

bool AviWriter::write(const QString &path, const QList<QImage> &frames, int framesPerSecond)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(film(frames, framesPerSecond));
    return file.commit();
}

} // namespace vesk
