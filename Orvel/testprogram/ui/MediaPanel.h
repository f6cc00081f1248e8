#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"
#include "common/FixedText.h"

#include <QString>

namespace vesk {

class Dialogs;
class MediaPanelView;
class PrintInfo;
class ShowMovie;
class ShowPicture;

// The display objects the media panel shows its files with, and the run-state
// flag that remembers which viewer was up when the panel last closed.
struct MediaDisplays {
    ShowPicture &MediaPicture;
    ShowMovie &MediaMovie;
    PrintInfo &MediaInfo;
    // The run's instruction window, cleared when the panel closes.
    PrintInfo &RunInfo;
    VbBool &MediaPictureShown;
};

// The Run tab's media panel: lists the pictures, films and text files that
// explain test conditions, shows the one the operator clicks, and gives the
// start area back on Return. The station's files lie in the Media folder of
// its install root.
class MediaPanel {
public:
    enum class Kind { None, Picture, Film, Text };

    // Small-icon numbers of the list's image list.
    static constexpr int PictureIcon = 3;
    static constexpr int FilmIcon = 4;
    static constexpr int TextIcon = 5;

    MediaPanel(MediaPanelView &view, MediaDisplays displays, Dialogs &dialogs, CatalogueText catalogue,
               QString programDir);

    // The install root's Media folder, ending in "/".
    static QString MediaFolder(const QString &programDir);
    // A file's kind by its real (last) extension, in any case.
    static Kind kindOf(const QString &fileName);

    // Opens the panel: locks the run menus and lists the media; with nothing
    // to list the start area comes straight back. Nothing happens while a run
    // is on (only Stop and the soft keys act then) or the panel is open.
    void cmdViewMedia_Click();
    // Fills the list: pictures, then films, then text and RTF files, each kind
    // by name. False (after telling the operator) when nothing was found.
    bool LoadMediaList();
    // Shows a listed file in the viewer of its kind; a file that cannot be
    // shown is reported and the panel stays open.
    void lstMedia_ItemClick(const QString &fileName);
    // The film player's end notice: a film that played to its end (code 1) is
    // closed.
    void mciVideo_Done(int notifyCode);
    // Closes the panel: stops a film still playing and brings the start area
    // back. Nothing happens unless the panel is open.
    void cmdMediaReturn_Click();

private:
    QString text(int id) const;
    // Closes the film and hides its area.
    void closeFilm();

    MediaPanelView &m_view;
    MediaDisplays m_displays;
    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
    QString m_programDir;
    bool m_filmOpen = false;
    bool m_open = false;
};

} // namespace vesk
