#include "tests/Orvel/testprogram/run/DisplayFakes.h"
#include "tests/Orvel/testprogram/run/TinyFilm.h"

#include "Orvel/testprogram/ui/MediaPanel.h"
#include "Orvel/testprogram/ui/MediaPanelControls.h"
#include "Orvel/testprogram/ui/RunTestPlanTab.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "Orvel/testprogram/run/DisplayErrors.h"
#include "Orvel/testprogram/run/MovieView.h"
#include "Orvel/testprogram/run/PrintInfo.h"
#include "Orvel/testprogram/run/ShowMovie.h"
#include "Orvel/testprogram/run/ShowPicture.h"
#include "Orvel/testprogram/run/widgets/PictureBox.h"
#include "Orvel/testprogram/run/widgets/RichTextBox.h"
#include "Orvel/testprogram/run/widgets/VideoPlayer.h"
#include "common/ScriptedDialogs.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

using namespace vesk;

namespace {

QString text(int id)
{
    static const Lexdeck catalogue;
    return catalogue.LxdLoadString(id);
}

// A film player that records what it was told and plays any file that exists.
class FakeFilm : public MovieView {
public:
    void setShown(bool value) override { shown = value; }
    void setFileName(const QString &path) override { fileName = path; }
    void open() override
    {
        if (!QFileInfo(fileName).isFile())
            throw DisplayErrors::fileNotFound(fileName);
    }
    void play() override { playing = fileName; }
    void close() override
    {
        playing.clear();
        ++closes;
    }

    bool shown = false;
    QString fileName;
    QString playing;
    int closes = 0;
};

// The Run tab with its media panel, over a station whose program lies in
// <root>/TestProgram/bin and whose media lie in <root>/Media.
struct Rig {
    QTemporaryDir root;
    ScriptedDialogs dialogs;
    RunTestPlanTab tab;
    QLabel pictureLabel;
    PictureBox pictureBox{&pictureLabel};
    QTextEdit mediaText;
    RichTextBox mediaTextBox{&mediaText};
    test::FakeInfoWindow infoWindow;
    test::FakeRichText runText;
    FakeFilm film;
    ShowPicture picture;
    ShowMovie movie;
    PrintInfo mediaInfo{&text};
    PrintInfo runInfo{&text};
    VbBool pictureShown = VbFalse;
    bool resultsShown = true;
    QList<bool> menuStates;
    MediaPanelControls controls{&tab, [this](bool shown) { resultsShown = shown; },
                                [this](bool enable) { menuStates << enable; }};
    MediaPanel panel{controls,
                     {picture, movie, mediaInfo, runInfo, pictureShown},
                     dialogs,
                     &text,
                     root.filePath(QStringLiteral("TestProgram/bin"))};

    Rig()
    {
        picture.setPicBox(&pictureBox);
        movie.setMoviePlayer(&film);
        mediaInfo.setTextBox(&mediaTextBox);
        mediaInfo.setTextForm(&infoWindow);
        runInfo.setTextBox(&runText);
        runInfo.setTextForm(&infoWindow);
        controls.connectTo(panel);
        tab.show();
    }

    QString media(const QString &name) const { return root.filePath(QStringLiteral("Media/")) + name; }
    void addMedia(const QString &name, const QByteArray &contents = "text")
    {
        QDir(root.path()).mkpath(QStringLiteral("Media"));
        QFile file(media(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void addPicture(const QString &name)
    {
        QDir(root.path()).mkpath(QStringLiteral("Media"));
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(media(name), "BMP"));
    }

    template <typename T>
    T *control(const char *name) const
    {
        return tab.findChild<T *>(QLatin1String(name));
    }
    QTreeWidget *list() const { return control<QTreeWidget>("lstMedia"); }
    bool panelOpen() const { return control<QWidget>("fraMedia")->isVisible(); }
    bool startAreaShown() const
    {
        return control<QWidget>("fraStart")->isVisible() && control<QWidget>("fraCustCntl")->isVisible() &&
               control<QWidget>("fraUserInfo")->isVisible();
    }
    void open() { QTest::mouseClick(control<QPushButton>("cmdViewMedia"), Qt::LeftButton); }
    void back() { QTest::mouseClick(control<QPushButton>("cmdMediaReturn"), Qt::LeftButton); }
    void click(const QString &name)
    {
        const auto items = list()->findItems(name, Qt::MatchExactly);
        QVERIFY2(items.size() == 1, qPrintable(name));
        const QRect place = list()->visualItemRect(items.first());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, place.center());
    }
    QStringList listed() const
    {
        QStringList rows;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list()->topLevelItem(i);
            rows << item->text(0) + u'/' +
                        QString::number(item->data(0, MediaPanelControls::IconRole).toInt());
        }
        return rows;
    }
};

// The real film player over a film area, in place of the rig's fake.
struct RealFilm {
    QWidget video;
    VideoPlayer player{&video};

    explicit RealFilm(Rig &rig)
    {
        rig.movie.setMoviePlayer(&player);
        video.show();
    }
    bool available() { return player.player()->isAvailable(); }
};

// The real film player in the Run tab's own film area, beside the panel's notes.
struct FilmInThePanel {
    QWidget *area;
    QTextEdit *notes;
    VideoPlayer player;

    explicit FilmInThePanel(Rig &rig)
        : area(rig.control<QWidget>("mciVideo")), notes(rig.control<QTextEdit>("txtTestTextMessages")),
          player(area)
    {
        rig.movie.setMoviePlayer(&player);
        rig.controls.connectFilmEnd(&player, rig.panel);
    }
    bool available() { return player.player()->isAvailable(); }
    // The notes fill their column of the panel: taller than the list beside
    // them, which shares its column with the Return button.
    bool notesFillTheirColumn(const Rig &rig) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return !area->isVisible() && notes->isVisible() && notes->height() > rig.list()->height();
    }
};

} // namespace

class tst_MediaPanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VideoPlayer::chooseMediaBackEnd(); }

    void theMediaFolderLiesBesideTheProgramFolder_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("folder");
        QTest::newRow("station layout") << "/opt/Station/TestProgram/Bin"
                                        << "/opt/Station/Media/";
        QTest::newRow("lower case") << "/opt/station/testprogram"
                                    << "/opt/station/Media/";
        QTest::newRow("a build's own folder") << "/work/build/bin"
                                              << "/work/build/bin/Media/";
    }

    void theMediaFolderLiesBesideTheProgramFolder()
    {
        QFETCH(QString, programDir);
        QFETCH(QString, folder);
        QCOMPARE(MediaPanel::MediaFolder(programDir), folder);
    }

    void theRealExtensionDecidesTheKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("picture") << "Setup.BMP" << int(MediaPanel::Kind::Picture);
        QTest::newRow("film named like a picture") << "clip.bmp.avi" << int(MediaPanel::Kind::Film);
        QTest::newRow("picture named like a film") << "clip.avi.bmp" << int(MediaPanel::Kind::Picture);
        QTest::newRow("text") << "notes.txt" << int(MediaPanel::Kind::Text);
        QTest::newRow("rich text") << "Setup.Rtf" << int(MediaPanel::Kind::Text);
        QTest::newRow("other") << "notes.txt.bak" << int(MediaPanel::Kind::None);
    }

    void theRealExtensionDecidesTheKind()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(MediaPanel::kindOf(name)), kind);
    }

    void openingListsEachKindInItsOrderWithItsIcon()
    {
        Rig rig;
        for (const char *name :
             {"Setup.rtf", "notes.txt", "clip.avi", "b.bmp", "A.BMP", "clip.avi.bmp", "photo.png", "readme"})
            rig.addMedia(QLatin1String(name));
        QDir(rig.root.path()).mkpath(QStringLiteral("Media/folder.bmp"));

        rig.open();
        QCOMPARE(rig.listed(), (QStringList{"A.BMP/3", "b.bmp/3", "clip.avi.bmp/3", "clip.avi/4",
                                            "notes.txt/5", "Setup.rtf/5"}));
        QVERIFY(rig.panelOpen());
        QVERIFY(!rig.startAreaShown());
        QVERIFY(!rig.resultsShown);
        QCOMPARE(rig.menuStates, QList<bool>{false});
        QVERIFY(rig.dialogs.asked().isEmpty());
        // The text window is the viewer until a picture was left showing.
        QVERIFY(rig.mediaInfo.Visible());
        QVERIFY(!rig.picture.Visible());
    }

    void withoutMediaTheStartAreaComesBack_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("empty folder") << true;
        QTest::newRow("no folder") << false;
    }

    void withoutMediaTheStartAreaComesBack()
    {
        QFETCH(bool, folderExists);
        Rig rig;
        if (folderExists)
            rig.addMedia(QStringLiteral("photo.png"));

        rig.open();
        QCOMPARE(rig.dialogs.messages(), QStringList{text(13072)});
        QCOMPARE(rig.dialogs.asked().first().title, text(13073));
        QCOMPARE(rig.dialogs.asked().first().icon, Dialogs::Icon::Exclamation);
        QVERIFY(!rig.panelOpen());
        QVERIFY(rig.startAreaShown());
        QCOMPARE(rig.menuStates, (QList<bool>{false, true}));
        QCOMPARE(rig.control<QPushButton>("cmdView")->text(), text(10441));
    }

    void aClickedFileOpensInTheViewerOfItsKind()
    {
        Rig rig;
        rig.addPicture(QStringLiteral("Setup.bmp"));
        rig.addMedia(QStringLiteral("Conditions.rtf"), "{\\rtf1\\ansi Keep the phone {\\b charged}.\\par}");
        rig.addMedia(QStringLiteral("clip.avi"), "film");
        rig.open();

        rig.click(QStringLiteral("Setup.bmp"));
        QVERIFY(rig.picture.Visible());
        QVERIFY(!rig.mediaInfo.Visible());
        QCOMPARE(rig.pictureLabel.pixmap().size(), QSize(12, 8));

        rig.click(QStringLiteral("Conditions.rtf"));
        QVERIFY(!rig.picture.Visible());
        QVERIFY(rig.mediaInfo.Visible());
        QCOMPARE(rig.mediaText.toPlainText().trimmed(), QStringLiteral("Keep the phone charged."));

        rig.click(QStringLiteral("clip.avi"));
        QCOMPARE(rig.film.playing, rig.media(QStringLiteral("clip.avi")));
        QVERIFY(rig.dialogs.asked().isEmpty());
        QVERIFY(!rig.dialogs.busy());
    }

    void aFileThatCannotBeShownIsReportedAndThePanelStays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("not a picture") << "broken.bmp";
        QTest::newRow("film gone since the listing") << "gone.avi";
        QTest::newRow("text gone since the listing") << "gone.txt";
    }

    void aFileThatCannotBeShownIsReportedAndThePanelStays()
    {
        QFETCH(QString, name);
        Rig rig;
        rig.addMedia(name, "no picture");
        rig.open();
        if (name.startsWith(QLatin1String("gone")))
            QVERIFY(QFile::remove(rig.media(name)));

        rig.click(name);
        // No empty film area is left where a film could not open.
        QVERIFY(!rig.film.shown);
        QCOMPARE(rig.dialogs.asked().size(), 1);
        QVERIFY2(rig.dialogs.messages().first().startsWith(text(13026) + u' '),
                 qPrintable(rig.dialogs.messages().first()));
        QVERIFY(rig.dialogs.messages().first().size() > text(13026).size() + 1);
        QCOMPARE(rig.dialogs.asked().first().title, text(13027));
        QCOMPARE(rig.dialogs.asked().first().icon, Dialogs::Icon::Exclamation);
        QVERIFY(rig.panelOpen());
        QVERIFY(!rig.dialogs.busy());
    }

    void returnStopsTheFilmAndRemembersThePicture()
    {
        Rig rig;
        rig.addPicture(QStringLiteral("Setup.bmp"));
        rig.addMedia(QStringLiteral("clip.avi"), "film");
        rig.runInfo.NewTextBox(QStringLiteral("instructions"));
        rig.open();
        rig.click(QStringLiteral("Setup.bmp"));
        rig.click(QStringLiteral("clip.avi"));

        QVERIFY(rig.film.shown);
        rig.back();
        QVERIFY(rig.film.playing.isEmpty());
        QCOMPARE(rig.film.closes, 1);
        QVERIFY(!rig.film.shown);
        QVERIFY(fromVbBool(rig.pictureShown));
        QVERIFY(!rig.picture.Visible());
        QVERIFY(!rig.mediaInfo.Visible());
        QVERIFY(rig.runText.text.isEmpty());
        QVERIFY(!rig.runText.shown);
        QVERIFY(!rig.panelOpen());
        QVERIFY(rig.startAreaShown());
        QCOMPARE(rig.menuStates, (QList<bool>{false, true}));
        QCOMPARE(rig.control<QPushButton>("cmdView")->text(), text(10441));

        // The picture viewer comes back before the list is filled.
        rig.open();
        QVERIFY(rig.picture.Visible());
        QVERIFY(!rig.mediaInfo.Visible());
        // Nothing plays, so nothing more is closed.
        rig.back();
        QCOMPARE(rig.film.closes, 1);
    }

    void theStationsOwnMediaOpen()
    {
        Rig rig;
        RealFilm film(rig);
        if (!film.available())
            QSKIP("This machine has no media back end for Qt Multimedia.");
        MediaPanel station(rig.controls,
                           {rig.picture, rig.movie, rig.mediaInfo, rig.runInfo, rig.pictureShown},
                           rig.dialogs, &text, QStringLiteral(VESK_BUILT_STATION));
        station.cmdViewMedia_Click();
        QCOMPARE(rig.listed(), (QStringList{"TestSetup.bmp/3", "PlacingThePhone.avi/4", "BeforeTesting.txt/5",
                                            "TestConditions.rtf/5"}));

        station.lstMedia_ItemClick(QStringLiteral("TestSetup.bmp"));
        QCOMPARE(rig.pictureLabel.pixmap().isNull(), false);
        station.lstMedia_ItemClick(QStringLiteral("TestConditions.rtf"));
        QVERIFY(rig.mediaText.toPlainText().startsWith(QStringLiteral("Test conditions")));
        station.lstMedia_ItemClick(QStringLiteral("BeforeTesting.txt"));
        QVERIFY(rig.mediaText.toPlainText().contains(QStringLiteral("BEFORE TESTING A PHONE")));
        station.lstMedia_ItemClick(QStringLiteral("PlacingThePhone.avi"));
        QVERIFY2(rig.dialogs.asked().isEmpty(), qPrintable(rig.dialogs.messages().join(u'\n')));
        // The film's own player, made when it was opened.
        QMediaPlayer &player = *film.player.player();
        QTRY_COMPARE_WITH_TIMEOUT(player.playbackState(), QMediaPlayer::PlayingState, 20000);
        station.cmdMediaReturn_Click();
        QCOMPARE(player.playbackState(), QMediaPlayer::StoppedState);
    }

    void aRealFilmPlaysFromTheListAndIsClosed_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("returnWhilePlaying");
        QTest::newRow("Return while it plays") << 50 << true;
        QTest::newRow("played to its end") << 3 << false;
    }

    void aRealFilmPlaysFromTheListAndIsClosed()
    {
        QFETCH(int, frames);
        QFETCH(bool, returnWhilePlaying);
        Rig rig;
        RealFilm film(rig);
        if (!film.available())
            QSKIP("This machine has no media back end for Qt Multimedia.");
        rig.controls.connectFilmEnd(&film.player, rig.panel);
        QDir(rig.root.path()).mkpath(QStringLiteral("Media"));
        QVERIFY(test::writeTinyFilm(rig.media(QStringLiteral("clip.avi")), frames));
        rig.open();

        rig.click(QStringLiteral("clip.avi"));
        QVERIFY2(rig.dialogs.asked().isEmpty(), qPrintable(rig.dialogs.messages().join(u'\n')));
        QMediaPlayer &player = *film.player.player();
        if (returnWhilePlaying) {
            QTRY_COMPARE_WITH_TIMEOUT(player.playbackState(), QMediaPlayer::PlayingState, 20000);
            rig.back();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(player.source().isEmpty(), 30000);
        }
        QCOMPARE(player.playbackState(), QMediaPlayer::StoppedState);
        QVERIFY(player.source().isEmpty());
    }

    // The film area takes its share of the panel only while a film is open:
    // once the film ends or the panel is left, the notes have their whole
    // column again, not a strip above an empty film area.
    void afterAFilmTheNotesHaveTheirColumnBack_data()
    {
        QTest::addColumn<bool>("returnWhilePlaying");
        QTest::newRow("played to its end") << false;
        QTest::newRow("Return while it plays, then back to the panel") << true;
    }
    void afterAFilmTheNotesHaveTheirColumnBack()
    {
        QFETCH(bool, returnWhilePlaying);
        Rig rig;
        FilmInThePanel film(rig);
        if (!film.available())
            QSKIP("This machine has no media back end for Qt Multimedia.");
        QDir(rig.root.path()).mkpath(QStringLiteral("Media"));
        QVERIFY(test::writeTinyFilm(rig.media(QStringLiteral("clip.avi")), returnWhilePlaying ? 50 : 3));
        rig.open();
        QVERIFY(film.notesFillTheirColumn(rig));

        rig.click(QStringLiteral("clip.avi"));
        QVERIFY2(rig.dialogs.asked().isEmpty(), qPrintable(rig.dialogs.messages().join(u'\n')));
        QVERIFY(film.area->isVisible());
        if (returnWhilePlaying) {
            QTRY_COMPARE_WITH_TIMEOUT(film.player.player()->playbackState(), QMediaPlayer::PlayingState,
                                      20000);
            rig.back();
            QVERIFY(!film.area->isVisible());
            rig.open();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(film.player.player()->source().isEmpty(), 30000);
        }
        QVERIFY(film.notesFillTheirColumn(rig));
    }
};

QTEST_MAIN(tst_MediaPanel)
#include "tst_MediaPanel.moc"
