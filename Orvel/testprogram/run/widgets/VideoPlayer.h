#pragma once

#include "Orvel/testprogram/run/MovieView.h"

#include <QObject>

class QMediaPlayer;
class QVideoWidget;
class QWidget;

namespace vesk {

// The film player: a QMediaPlayer showing its pictures in the main window's
// film area (mciVideo) and its sound on the default output. It borrows the
// area, which its form owns, and owns the video widget it puts into the area
// and the player of the film opened last (a new one for every film).
//
// The player and the video widget are made when the first film is opened,
// not with the window: making either starts Qt Multimedia's back end, which
// loads FFmpeg and its codecs, several times the cost of starting the rest
// of the program, and most days at a counter no film is shown.
class VideoPlayer : public QObject, public MovieView {
    Q_OBJECT

public:
    explicit VideoPlayer(QWidget *screen, QObject *parent = nullptr);
    ~VideoPlayer() override;

    // Qt Multimedia picks its back end once, at the first multimedia object
    // (a video widget counts). The GStreamer back end of this Qt release crashes
    // creating a player on a machine without GStreamer's base plugins; the FFmpeg
    // back end ships with Qt Multimedia and plays the station's films. The
    // player calls this before it makes its first multimedia object; an
    // explicit QT_MEDIA_BACKEND in the environment still wins.
    static void chooseMediaBackEnd();

    void setShown(bool shown) override;
    void setFileName(const QString &path) override;
    void open() override;
    void play() override;
    void close() override;

    // The player of the film opened last, made now if no film has been opened
    // yet. Opening a film replaces it.
    QMediaPlayer *player();
    // Whether the player exists yet (the back end has been started).
    bool started() const { return m_player != nullptr; }

signals:
    // A film played to its end.
    void filmEnded();

private:
    // Replaces the player by a new one, with its own sound output, showing in
    // the video widget (made with the first player).
    void newPlayer();

    QWidget *m_screen;
    QVideoWidget *m_video = nullptr;
    QMediaPlayer *m_player = nullptr;
    QString m_fileName;
};

} // namespace vesk
