#include "TinyFilm.h"

#include "RunTestFixtures.h"
#include "tests/common/PeerTiming.h"

#include "Orvel/testprogram/run/DisplayErrors.h"
#include "Orvel/testprogram/run/ShowMovie.h"
#include "Orvel/testprogram/run/widgets/VideoPlayer.h"

#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QVideoWidget>
#include <QtTest>

using namespace vesk;
using namespace vesk::test;

class tst_VideoPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VideoPlayer::chooseMediaBackEnd(); }

    void init()
    {
        m_video = std::make_unique<QWidget>();
        m_video->setObjectName(QStringLiteral("mciVideo"));
        m_player = std::make_unique<VideoPlayer>(m_video.get());
        m_movie.setMoviePlayer(m_player.get());
        m_video->show();
    }

    void cleanup()
    {
        m_player.reset();
        m_video.reset();
    }

    void aFilmPlaysAndCloses_data()
    {
        QTest::addColumn<bool>("sample");
        QTest::newRow("written here") << false;
        QTest::newRow("the sample station's film") << true;
    }

    void aFilmPlaysAndCloses()
    {
        QFETCH(bool, sample);
        if (!m_player->player()->isAvailable())
            QSKIP("This machine has no media back end for Qt Multimedia.");
        QString path = QStringLiteral(VESK_BUILT_STATION "/Media/PlacingThePhone.avi");
        if (!sample) {
            path = m_dir.filePath(QStringLiteral("film.avi"));
            QVERIFY(test::writeTinyFilm(path));
        }
        QVERIFY(QFile::exists(path));

        try {
            m_movie.PlayMovie(path);
        } catch (const AppError &error) {
            QSKIP(
                qPrintable(QStringLiteral("The media back end here cannot play an uncompressed AVI film: %1")
                               .arg(error.description())));
        }
        QTRY_VERIFY(m_player->player()->playbackState() == QMediaPlayer::PlayingState ||
                    m_player->player()->mediaStatus() == QMediaPlayer::EndOfMedia);

        m_movie.CloseItem();
        QCOMPARE(m_player->player()->playbackState(), QMediaPlayer::StoppedState);
        QVERIFY(m_player->player()->source().isEmpty());
    }

    // Whatever a film could not do, it is reported, and the next film opens
    // and plays on its own.
    void whatCannotBePlayedRaises_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("error");
        QTest::newRow("missing file") << QByteArray() << DisplayErrors::FileNotFound;
        QTest::newRow("not a film") << QByteArray("RIFF but not really a film") << DisplayErrors::CannotPlay;
        for (const auto &[name, contents] : test::filmsThatCannotOpen())
            QTest::newRow(name) << contents << DisplayErrors::CannotPlay;
    }

    void whatCannotBePlayedRaises()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, error);
        const QString path = m_dir.filePath(QStringLiteral("bad.avi"));
        QFile::remove(path);
        if (!contents.isEmpty()) {
            if (!m_player->player()->isAvailable())
                QSKIP("This machine has no media back end for Qt Multimedia.");
            QVERIFY(writeFile(path, contents));
        }
        try {
            m_movie.PlayMovie(path);
            QFAIL("no error");
        } catch (const AppError &raised) {
            QCOMPARE(raised.number(), error);
            QVERIFY(raised.description().contains(path));
        }
        QCOMPARE(m_player->player()->playbackState(), QMediaPlayer::StoppedState);

        if (!m_player->player()->isAvailable())
            QSKIP("This machine has no media back end for Qt Multimedia to play the next film.");
        const QString next = m_dir.filePath(QStringLiteral("next.avi"));
        QVERIFY(test::writeTinyFilm(next, 50));
        try {
            m_movie.PlayMovie(next);
        } catch (const AppError &raised) {
            QFAIL(qPrintable(QStringLiteral("the next film: %1").arg(raised.description())));
        }
        VESK_AWAIT(m_player->player()->playbackState() == QMediaPlayer::PlayingState,
                   "the next film playing");
    }

    // The media back end (FFmpeg and its codecs) starts with the first film,
    // not with the window: showing, hiding and closing before any film leave
    // it unstarted, and the film area holds no video widget until then.
    void theBackEndStartsWithTheFirstFilm()
    {
        m_movie.setVisible(false);
        m_movie.setVisible(true);
        m_movie.CloseItem();
        QVERIFY(!m_player->started());
        QVERIFY(!m_video->findChild<QVideoWidget *>());

        m_player->player();
        QVERIFY(m_player->started());
        QVERIFY(m_video->findChild<QVideoWidget *>());
    }

    void visibleShowsAndHidesThePlayer_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::newRow("True") << true;
        QTest::newRow("False") << false;
    }

    void visibleShowsAndHidesThePlayer()
    {
        QFETCH(bool, visible);
        m_movie.setVisible(visible);
        QCOMPARE(m_video->isVisible(), visible);
        QCOMPARE(m_movie.Visible(), visible);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_video;
    std::unique_ptr<VideoPlayer> m_player;
    ShowMovie m_movie;
};

QTEST_MAIN(tst_VideoPlayer)
#include "tst_VideoPlayer.moc"
