#include "MediaGenerator.h"

#include "AviWriter.h"

#include "Orvel/testprogram/data/DatabaseError.h"
#include "common/AppError.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

namespace vesk {

namespace {

const QColor ink(40, 40, 40);
const QColor shieldColour(200, 210, 225);
const QColor phoneColour(60, 70, 90);
const QColor screenColour(150, 200, 240);
const QColor testSetColour(225, 225, 215);
const QColor cableColour(200, 120, 30);

void drawPhone(QPainter &painter, const QRectF &body)
{
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(phoneColour);
    painter.drawRoundedRect(body, body.width() / 6, body.width() / 6);
    painter.setBrush(screenColour);
    painter.drawRect(
        body.adjusted(body.width() / 8, body.height() / 10, -body.width() / 8, -body.height() / 2.2));
}

void drawWaves(QPainter &painter, const QPointF &centre, int count, double spacing)
{
    painter.setPen(QPen(cableColour, 2));
    painter.setBrush(Qt::NoBrush);
    for (int i = 1; i <= count; ++i) {
        const double radius = spacing * i;
        painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 30 * 16,
                        120 * 16);
    }
}

} // namespace

MediaGenerator::MediaGenerator(QString sourceDir, QString root)
    : m_sourceDir(std::move(sourceDir)), m_root(std::move(root))
{
}

QImage MediaGenerator::setupPicture()
{
    QImage image(480, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);

    const QRectF shield(30, 50, 150, 170);
    painter.setPen(QPen(ink, 2));
    painter.setBrush(shieldColour);
    painter.drawRect(shield);
    painter.drawText(shield.adjusted(0, -24, 0, 0), Qt::AlignTop | Qt::AlignHCenter,
                     QStringLiteral("Shield box"));
    drawPhone(painter, QRectF(80, 80, 50, 100));

    const QRectF testSet(290, 70, 160, 120);
    painter.setPen(QPen(ink, 2));
    painter.setBrush(testSetColour);
    painter.drawRect(testSet);
    painter.setBrush(QColor(40, 90, 60));
    painter.drawRect(QRectF(305, 85, 80, 50));
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(420, 170), 7, 7);
    painter.drawText(testSet.adjusted(0, -24, 0, 0), Qt::AlignTop | Qt::AlignHCenter,
                     QStringLiteral("Test set"));
    painter.drawText(QRectF(300, 160, 105, 20), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("RF IN/OUT"));

    QPainterPath cable(QPointF(105, 180));
    cable.cubicTo(QPointF(105, 260), QPointF(420, 260), QPointF(420, 177));
    painter.setPen(QPen(cableColour, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(cable);

    painter.setPen(ink);
    painter.drawText(QRectF(10, 255, 460, 40), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Connect the phone's antenna port to the test set's RF IN/OUT "
                                    "with the station's calibrated cable, then close the shield box."));
    return image;
}

QList<QImage> MediaGenerator::placingFilm()
{
    constexpr int lowering = 12;
    constexpr int calling = 16;
    QList<QImage> frames;
    for (int frame = 0; frame < lowering + calling; ++frame) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink, 1.5));
        painter.setBrush(shieldColour);
        painter.drawRect(QRectF(40, 60, 80, 55));

        // The phone goes down into the box, then the call's signal comes up.
        const double top = 5 + 45.0 * qMin(frame, lowering - 1) / (lowering - 1);
        drawPhone(painter, QRectF(68, top, 24, 48));
        if (frame >= lowering)
            drawWaves(painter, QPointF(80, top), 1 + (frame - lowering) % 4, 9);
        frames << image;
    }
    return frames;
}

void MediaGenerator::makeFolder(const QString &relative)
{
    if (!QDir(m_root).mkpath(relative))
        throw AppError(DatabaseError::Engine, QStringLiteral("Cannot make %1/%2").arg(m_root, relative));
}

void MediaGenerator::copyFolder(const QString &from, const QString &to, const QStringList &patterns)
{
    const QDir source(m_sourceDir + u'/' + from);
    for (const QString &name : source.entryList(patterns, QDir::Files, QDir::Name)) {
        QFile input(source.filePath(name));
        QSaveFile output(m_root + u'/' + to + u'/' + name);
        if (!input.open(QIODevice::ReadOnly))
            throw AppError(DatabaseError::FileNotFound,
                           QStringLiteral("Cannot read %1").arg(input.fileName()));
        if (!output.open(QIODevice::WriteOnly) || output.write(input.readAll()) != input.size() ||
            !output.commit())
            throw AppError(DatabaseError::Engine, QStringLiteral("Cannot write %1").arg(output.fileName()));
        m_report << QStringLiteral("copied %1").arg(output.fileName());
    }
}

void MediaGenerator::generate()
{
    makeFolder(QStringLiteral("Media"));
    makeFolder(QStringLiteral("Help"));

    const QString picture = m_root + QStringLiteral("/Media/TestSetup.bmp");
    QSaveFile pictureFile(picture);
    if (!pictureFile.open(QIODevice::WriteOnly) || !setupPicture().save(&pictureFile, "BMP") ||
        !pictureFile.commit())
        throw AppError(DatabaseError::Engine, QStringLiteral("Cannot write %1").arg(picture));
    m_report << QStringLiteral("made %1").arg(picture);

    const QString film = m_root + QStringLiteral("/Media/PlacingThePhone.avi");
    if (!AviWriter::write(film, placingFilm(), FilmFramesPerSecond))
        throw AppError(DatabaseError::Engine, QStringLiteral("Cannot write %1").arg(film));
    m_report << QStringLiteral("made %1").arg(film);

    copyFolder(QStringLiteral("media"), QStringLiteral("Media"),
               {QStringLiteral("*.txt"), QStringLiteral("*.rtf")});
    copyFolder(QStringLiteral("help"), QStringLiteral("Help"), {QStringLiteral("*.html")});
}

} // namespace vesk
