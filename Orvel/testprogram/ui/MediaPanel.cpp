#include "MediaPanel.h"

#include "MediaPanelView.h"

#include "Orvel/testprogram/data/DatabaseOpener.h"
#include "Orvel/testprogram/run/PrintInfo.h"
#include "Orvel/testprogram/run/ShowMovie.h"
#include "Orvel/testprogram/run/ShowPicture.h"
#include "common/AppError.h"
#include "common/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vesk {

namespace {
constexpr int OpenFailed = 13026;
constexpr int OpenFailedTitle = 13027;
constexpr int NoMedia = 13072;
constexpr int NoMediaTitle = 13073;
constexpr int ViewResultsCaption = 10441;

struct Listing {
    const char *pattern;
    int icon;
};
// The kinds in the order they are listed.
constexpr Listing listings[] = {{"*.bmp", MediaPanel::PictureIcon},
                                {"*.avi", MediaPanel::FilmIcon},
                                {"*.txt", MediaPanel::TextIcon},
                                {"*.rtf", MediaPanel::TextIcon}};
} // namespace

MediaPanel::MediaPanel(MediaPanelView &view, MediaDisplays displays, Dialogs &dialogs,
                       CatalogueText catalogue, QString programDir)
    : m_view(view), m_displays(displays), m_dialogs(dialogs), m_catalogue(std::move(catalogue)),
      m_programDir(std::move(programDir))
{
}

QString MediaPanel::text(int id) const { return m_catalogue(id); }

QString MediaPanel::MediaFolder(const QString &programDir)
{
    return DatabaseOpener::InstallRoot(programDir) + QStringLiteral("Media/");
}

MediaPanel::Kind MediaPanel::kindOf(const QString &fileName)
{
    // The last extension decides, so "clip.avi.bmp" is a picture only.
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    if (suffix == QLatin1String("BMP"))
        return Kind::Picture;
    if (suffix == QLatin1String("AVI"))
        return Kind::Film;
    if (suffix == QLatin1String("TXT") || suffix == QLatin1String("RTF"))
        return Kind::Text;
    return Kind::None;
}

void MediaPanel::cmdViewMedia_Click()
{
    if (m_open || m_view.runInProgress())
        return;
    m_open = true;
    m_view.setStartAreaShown(false);
    m_view.setRunResultsShown(false);
    m_displays.MediaInfo.setVisible(false);
    m_view.EnableRunMenus(false);
    const bool pictureShown = fromVbBool(m_displays.MediaPictureShown);
    m_displays.MediaPicture.setVisible(pictureShown);
    m_displays.MediaInfo.setVisible(!pictureShown);
    if (!LoadMediaList())
        cmdMediaReturn_Click();
}

bool MediaPanel::LoadMediaList()
{
    const QDir folder(MediaFolder(m_programDir));
    m_view.clearMediaList();
    bool found = false;
    for (const Listing &listing : listings) {
        // Name filters match in any case; a folder of that name is no file.
        const QStringList names =
            folder.entryList({QLatin1String(listing.pattern)}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString &name : names) {
            m_view.addMediaItem(name, listing.icon);
            found = true;
        }
    }
    if (found) {
        m_view.setMediaFrameShown(true);
        return true;
    }
    m_dialogs.messageBox(text(NoMedia), text(NoMediaTitle), Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
    QCoreApplication::processEvents();
    return false;
}

void MediaPanel::lstMedia_ItemClick(const QString &fileName)
{
    try {
        BusyCursor busy(m_dialogs);
        const QString path = MediaFolder(m_programDir) + fileName;
        switch (kindOf(fileName)) {
        case Kind::Film:
            // The film area takes its share of the panel only while a film is open.
            m_displays.MediaMovie.setVisible(true);
            try {
                m_displays.MediaMovie.PlayMovie(path);
            } catch (const AppError &) {
                m_displays.MediaMovie.setVisible(false);
                throw;
            }
            m_filmOpen = true;
            break;
        case Kind::Picture:
            m_displays.MediaInfo.setVisible(false);
            m_displays.MediaPicture.DrawPicture(path);
            break;
        case Kind::Text:
            m_displays.MediaPicture.setVisible(false);
            m_displays.MediaInfo.LoadFile(path);
            break;
        case Kind::None: break;
        }
    } catch (const AppError &error) {
        m_dialogs.messageBox(text(OpenFailed) + u' ' + error.description(), text(OpenFailedTitle),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Exclamation);
        QCoreApplication::processEvents();
    }
}

void MediaPanel::mciVideo_Done(int notifyCode)
{
    constexpr int Successful = 1;
    if (notifyCode != Successful || !m_filmOpen)
        return;
    closeFilm();
}

void MediaPanel::closeFilm()
{
    // The notes get the film's share of the panel back, not an empty film area.
    m_displays.MediaMovie.CloseItem();
    m_displays.MediaMovie.setVisible(false);
    m_filmOpen = false;
}

void MediaPanel::cmdMediaReturn_Click()
{
    // Every unlock answers the panel's own lock, once.
    if (!m_open)
        return;
    m_open = false;
    m_displays.MediaPictureShown = toVbBool(m_displays.MediaPicture.Visible());
    m_view.setMediaFrameShown(false);
    m_view.EnableRunMenus(true);
    // A film would otherwise play on behind the start area.
    if (m_filmOpen)
        closeFilm();
    m_displays.RunInfo.CloseInfo();
    m_view.setRunResultsShown(false);
    m_displays.MediaInfo.setVisible(false);
    m_displays.MediaPicture.setVisible(false);
    m_view.setStartAreaShown(true);
    m_view.setViewCaption(text(ViewResultsCaption));
}

} // namespace vesk
