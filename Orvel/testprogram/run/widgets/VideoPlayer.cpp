#include "VideoPlayer.h"

#include "Orvel/testprogram/run/DisplayErrors.h"
#include "common/EventWait.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

namespace vesk {

namespace {
// How long opening may take before playing starts anyway (the player then
// begins as soon as the file is ready).
constexpr qint64 OpenWaitMs = 5000;

} // namespace

VideoPlayer::VideoPlayer(QVideoWidget *video, QObject *parent)
    : QObject(parent), m_video(video), m_player(new QMediaPlayer(this)), m_audio(new QAudioOutput(this))
{
    Q_ASSERT(video);
    m_player->setVideoOutput(m_video);
    m_player->setAudioOutput(m_audio);
}

void VideoPlayer::chooseMediaBackEnd()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

VideoPlayer::~VideoPlayer() { m_player->stop(); }

void VideoPlayer::setShown(bool shown) { m_video->setVisible(shown); }

void VideoPlayer::setFileName(const QString &path) { m_fileName = path; }

void VideoPlayer::open()
{
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isFile())
        throw DisplayErrors::fileNotFound(m_fileName);
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(m_fileName).absoluteFilePath()));
    EventWait::waitFor(
        [this] {
            const auto status = m_player->mediaStatus();
            return status != QMediaPlayer::LoadingMedia && status != QMediaPlayer::NoMedia;
        },
        OpenWaitMs);
    if (m_player->mediaStatus() == QMediaPlayer::InvalidMedia || m_player->error() != QMediaPlayer::NoError) {
        const QString reason = m_player->errorString();
        m_player->setSource(QUrl());
        throw AppError(DisplayErrors::CannotPlay,
                       QStringLiteral("Cannot play %1 (%2)").arg(m_fileName, reason));
    }
}

void VideoPlayer::play() { m_player->play(); }

void VideoPlayer::close()
{
    m_player->stop();
    m_player->setSource(QUrl());
}

} // namespace vesk
