#pragma once

#include "Orvel/testprogram/run/MovieView.h"

#include <QObject>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

namespace vesk {

// The film player: a QMediaPlayer showing its pictures in the main window's
// video widget (mciVideo) and its sound on the default output. It borrows the
// widget, which its form owns, and owns the player.
class VideoPlayer : public QObject, public MovieView {
    Q_OBJECT

public:
    explicit VideoPlayer(QVideoWidget *video, QObject *parent = nullptr);
    ~VideoPlayer() override;

    // Qt Multimedia picks its back end once, at the first multimedia object
    // (a video widget counts). The GStreamer back end of this Qt release crashes
    // creating a player on a machine without GStreamer's base plugins; the FFmpeg
    // back end ships with Qt Multimedia and plays the station's films. Start-up
    // calls this before it creates any video widget; an explicit
    // QT_MEDIA_BACKEND in the environment still wins.
    static void chooseMediaBackEnd();

    void setShown(bool shown) override;
    void setFileName(const QString &path) override;
    void open() override;
    void play() override;
    void close() override;

    QMediaPlayer *player() const { return m_player; }

private:
    QVideoWidget *m_video;
    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    QString m_fileName;
};

} // namespace vesk
