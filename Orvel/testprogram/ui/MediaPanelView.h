#pragma once

#include <QString>

namespace vesk {

// The Run tab's controls as the media panel sees them, with the things of the
// run it switches or asks: the results list's visibility, the run menus and
// whether a run is on.
class MediaPanelView {
public:
    virtual ~MediaPanelView() = default;

    // The start area: fraStart, fraCustCntl and fraUserInfo.
    virtual void setStartAreaShown(bool shown) = 0;
    // The panel itself: fraMedia.
    virtual void setMediaFrameShown(bool shown) = 0;
    virtual void clearMediaList() = 0;
    // Adds a file name at the end of lstMedia with the small icon of its kind.
    virtual void addMediaItem(const QString &fileName, int icon) = 0;
    // The caption of cmdView, the results/customer toggle.
    virtual void setViewCaption(const QString &caption) = 0;
    virtual void setRunResultsShown(bool shown) = 0;
    // Locks (false) and frees the tabs and the run menus for the panel, apart
    // from the run's own lock.
    virtual void EnableRunMenus(bool enable) = 0;
    // A run is on: the panel then neither opens nor closes.
    virtual bool runInProgress() const { return false; }
};

} // namespace vesk
