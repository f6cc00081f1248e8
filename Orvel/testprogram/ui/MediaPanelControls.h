#pragma once

#include "MediaPanelView.h"

#include <QObject>
#include <functional>

class QTreeWidget;

namespace vesk {

class MediaPanel;
class RunTestPlanTab;
class VideoPlayer;

// The media panel's view over the Run tab's own controls: fraStart,
// fraCustCntl, fraUserInfo, fraMedia, lstMedia, cmdView, cmdViewMedia and
// cmdMediaReturn. The run's results list and run menus are
// reached through the two functions the program hands in.
//
// Binding: construct over the Run tab, build the MediaPanel on it, then
// connectTo(panel) (and connectFilmEnd with the film player).
class MediaPanelControls : public QObject, public MediaPanelView {
    Q_OBJECT
public:
    // The list item's data role that holds the small-icon number.
    static constexpr int IconRole = Qt::UserRole;

    MediaPanelControls(RunTestPlanTab *runTab, std::function<void(bool)> setRunResultsShown,
                       std::function<void(bool)> enableRunMenus, QObject *parent = nullptr);

    // The buttons and the list's clicks go to the panel.
    void connectTo(MediaPanel &panel);
    // A film that plays to its end closes, as the panel asks.
    void connectFilmEnd(VideoPlayer *player, MediaPanel &panel);

    void setStartAreaShown(bool shown) override;
    void setMediaFrameShown(bool shown) override;
    void clearMediaList() override;
    void addMediaItem(const QString &fileName, int icon) override;
    void setViewCaption(const QString &caption) override;
    void setRunResultsShown(bool shown) override;
    void EnableRunMenus(bool enable) override;
    bool runInProgress() const override { return m_runInProgress && m_runInProgress(); }
    // How the panel learns that a run is on (none: never).
    void setRunInProgress(std::function<bool()> running) { m_runInProgress = std::move(running); }

private:
    RunTestPlanTab *m_runTab;
    QTreeWidget *m_list;
    std::function<void(bool)> m_setRunResultsShown;
    std::function<void(bool)> m_enableRunMenus;
    std::function<bool()> m_runInProgress;
};

} // namespace vesk
