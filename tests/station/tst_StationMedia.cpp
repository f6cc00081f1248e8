/*
 * Checks the media step of building the station. One test builds an AVI film from two small frames
 * with `AviWriter::film` and reads its header fields and pixel bytes back at fixed offsets.
 * Another runs `MediaGenerator` into a temporary root and checks the picture, the film, the copied
 * text, RTF and help files, and the help sections. A third checks that generation throws
 * `AppError` when the root path is already a file. `contents` and `word` are read helpers shared
 * by these tests.
 */
#include "station/AviWriter.h"
#include "station/MediaGenerator.h"

#include "common/AppError.h"
#include "common/RtfReader.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace vesk;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads four bytes at `at` as a little-endian unsigned value, the byte order of RIFF fields.
quint32 word(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

class tst_StationMedia : public QObject {
    Q_OBJECT

private slots:
    void theFilmIsAnUncompressedAviOfItsFrames()
    {
        QImage first(5, 3, QImage::Format_RGB32);
        first.fill(QColor(10, 20, 30));
        QImage second(5, 3, QImage::Format_RGB32);
        second.fill(QColor(200, 100, 50));
        // Two 5 by 3 frames at 4 frames a second.
        const QByteArray film = AviWriter::film({first, second}, 4);

        QCOMPARE(film.left(4), QByteArray("RIFF"));
        // The RIFF size counts every byte after the eight-byte "RIFF" and size header.
        QCOMPARE(qsizetype(word(film, 4)), film.size() - 8);
        QCOMPARE(film.mid(8, 4), QByteArray("AVI "));
        // Skips the four-byte chunk name and the four-byte size to reach the main header's fields.
        const qsizetype header = film.indexOf("avih") + 8;
        // At 4 frames a second, 1000000 / 4 = 250000 microseconds a frame.
        QCOMPARE(word(film, header), quint32(250000)); // microseconds a frame
        QCOMPARE(word(film, header + 16), quint32(2)); // frames
        QCOMPARE(word(film, header + 32), quint32(5)); // width
        QCOMPARE(word(film, header + 36), quint32(3)); // height
        QVERIFY(film.contains("vidsDIB "));

        // Four bytes a pixel: the bottom row comes first, blue first, opaque.
        const qsizetype frame = film.indexOf("00db") + 8;
        // The chunk size before the first frame: 5 pixels by 4 bytes by 3 rows = 60.
        QCOMPARE(word(film, frame - 4), quint32(5 * 4 * 3));
        // The first frame's fill of red 10, green 20, blue 30 is stored blue first as 30, 20, 10,
        // then 255 for opaque.
        QCOMPARE(film.mid(frame, 4), QByteArray("\x1e\x14\x0a\xff"));
        const qsizetype secondFrame = film.indexOf("00db", frame) + 8;
        QCOMPARE(film.mid(secondFrame, 4), QByteArray("\x32\x64\xc8\xff"));
        const qsizetype format = film.indexOf("strf") + 8;
        QCOMPARE(qFromLittleEndian<quint16>(film.constData() + format + 14), quint16(32)); // bits a pixel
        // The index names both frames.
        QCOMPARE(film.count("00db"), 4);

        // No frame rate is taken as one frame a second rather than a division by zero.
        const QByteArray still = AviWriter::film({first}, 0);
        // With a rate of 0 the frame time is one second, 1000000 microseconds.
        QCOMPARE(word(still, still.indexOf("avih") + 8), quint32(1000000));
    }

    void theStationGetsItsMediaAndHelp()
    {
        QTemporaryDir root;
        MediaGenerator generator(QStringLiteral(VESK_STATION_DIR), root.path());
        generator.generate();

        const QImage picture(root.filePath(QStringLiteral("Media/TestSetup.bmp")));
        QCOMPARE(picture.size(), QSize(480, 300));
        const QByteArray film = contents(root.filePath(QStringLiteral("Media/PlacingThePhone.avi")));
        QCOMPARE(film.left(4), QByteArray("RIFF"));
        // Each film frame gives two "00db" marks, its chunk and its index entry.
        QCOMPARE(qsizetype(film.count("00db")), 2 * MediaGenerator::placingFilm().size());

        for (const char *name :
             {"media/BeforeTesting.txt", "media/TestConditions.rtf", "help/VeskHelp.html"}) {
            const QString source = QStringLiteral(VESK_STATION_DIR "/") + QLatin1String(name);
            QString target = QLatin1String(name);
            // The source folders are lower-case and the generated ones capitalised, so
            // "media/BeforeTesting.txt" becomes "Media/BeforeTesting.txt".
            target[0] = target[0].toUpper();
            // The three files are copied byte for byte.
            QCOMPARE(contents(root.filePath(target)), contents(source));
        }

        const QString conditions =
            QString::fromLatin1(contents(root.filePath(QStringLiteral("Media/TestConditions.rtf"))));
        QVERIFY(RtfReader::isRtf(conditions));
        const RtfDocument document = RtfReader::read(conditions);
        QCOMPARE(document.paragraphs.first().text(), QStringLiteral("Test conditions"));
        QVERIFY(document.paragraphs.first().runs.first().bold);
        QVERIFY(document.plainText().contains(QStringLiteral("35 \u00b0C")));
        QVERIFY(document.plainText().contains(QStringLiteral("station's own RF cable")));

        // The help covers running a plan, reading the results and finding the reports.
        const QString help = QString::fromUtf8(contents(root.filePath(QStringLiteral("Help/VeskHelp.html"))));
        for (const char *section : {"id=\"run\"", "id=\"results\"", "id=\"reports\""})
            QVERIFY2(help.contains(QLatin1String(section)), section);
    }

    void aRootThatCannotHoldTheFoldersFails()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("station"));
        // A plain file at the root path stops the generator from creating its folders there.
        QFile blocker(root);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        MediaGenerator generator(QStringLiteral(VESK_STATION_DIR), root);
        QVERIFY_THROWS_EXCEPTION(AppError, generator.generate());
    }
};

QTEST_MAIN(tst_StationMedia)
#include "tst_StationMedia.moc"
