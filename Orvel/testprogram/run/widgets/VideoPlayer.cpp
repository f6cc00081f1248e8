#include "VideoPlayer.h"

#include "Orvel/testprogram/run/DisplayErrors.h"
#include "common/EventWait.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace vesk {

namespace {
// How long opening may take before playing starts anyway (the player then
// begins as soon as the file is ready).
constexpr qint64 OpenWaitMs = 5000;

} // namespace

VideoPlayer::VideoPlayer(QWidget *screen, QObject *parent) : QObject(parent), m_screen(screen)
{
    Q_ASSERT(screen);
}

void VideoPlayer::chooseMediaBackEnd()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

VideoPlayer::~VideoPlayer()
{
    if (m_player)
        m_player->stop();
}

QMediaPlayer *VideoPlayer::player()
{
    if (!m_player)
        newPlayer();
    return m_player;
}

void VideoPlayer::newPlayer()
{
    chooseMediaBackEnd();
    if (!m_video) {
        m_video = new QVideoWidget(m_screen);
        auto *layout = m_screen->layout() ? m_screen->layout() : new QVBoxLayout(m_screen);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_video);
    }
    // The film before goes first, with its sound output: the video widget
    // and the sound device serve one player at a time.
    delete m_player;
    m_player = new QMediaPlayer(this);
    m_player->setVideoOutput(m_video);
    m_player->setAudioOutput(new QAudioOutput(m_player));
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit filmEnded();
    });
}

void VideoPlayer::setShown(bool shown) { m_screen->setVisible(shown); }

void VideoPlayer::setFileName(const QString &path) { m_fileName = path; }

void VideoPlayer::open()
{
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isFile())
        throw DisplayErrors::fileNotFound(m_fileName);
    // Each film opens in a player of its own. A player keeps the error of a
    // film it could not open until it next plays, so reused it would refuse
    // every later film for that one's fault.
    newPlayer();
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

void VideoPlayer::play() { player()->play(); }

void VideoPlayer::close()
{
    // Nothing was ever opened when there is no player: nothing to close.
    if (!m_player)
        return;
    m_player->stop();
    m_player->setSource(QUrl());
}

} // namespace vesk
