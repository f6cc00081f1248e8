#include "MediaPanelControls.h"

#include "MediaPanel.h"
#include "RunTestPlanTab.h"

#include "Orvel/testprogram/run/widgets/VideoPlayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace vesk {

MediaPanelControls::MediaPanelControls(RunTestPlanTab *runTab, std::function<void(bool)> setRunResultsShown,
                                       std::function<void(bool)> enableRunMenus, QObject *parent)
    : QObject(parent), m_runTab(runTab), m_list(nullptr), m_setRunResultsShown(std::move(setRunResultsShown)),
      m_enableRunMenus(std::move(enableRunMenus))
{
    m_list = m_runTab->controls().lstMedia;
}

void MediaPanelControls::connectTo(MediaPanel &panel)
{
    const auto &run = m_runTab->controls();
    connect(run.cmdViewMedia, &QAbstractButton::clicked, this, [&panel] { panel.cmdViewMedia_Click(); });
    connect(run.cmdMediaReturn, &QAbstractButton::clicked, this, [&panel] { panel.cmdMediaReturn_Click(); });
    connect(m_list, &QTreeWidget::itemClicked, this,
            [&panel](QTreeWidgetItem *item) { panel.lstMedia_ItemClick(item->text(0)); });
}

void MediaPanelControls::connectFilmEnd(VideoPlayer *player, MediaPanel &panel)
{
    // Queued: the player is closed after it has finished reporting the end.
    connect(
        player, &VideoPlayer::filmEnded, this, [&panel] { panel.mciVideo_Done(1); }, Qt::QueuedConnection);
}

void MediaPanelControls::setStartAreaShown(bool shown)
{
    const auto &run = m_runTab->controls();
    for (QGroupBox *area : {run.fraStart, run.fraCustCntl, run.fraUserInfo})
        area->setVisible(shown);
}

void MediaPanelControls::setMediaFrameShown(bool shown) { m_runTab->controls().fraMedia->setVisible(shown); }

void MediaPanelControls::clearMediaList() { m_list->clear(); }

void MediaPanelControls::addMediaItem(const QString &fileName, int icon)
{
    QStyle::StandardPixmap pixmap = QStyle::SP_FileIcon;
    switch (icon) {
    case MediaPanel::PictureIcon: pixmap = QStyle::SP_DesktopIcon; break;
    case MediaPanel::FilmIcon: pixmap = QStyle::SP_MediaPlay; break;
    case MediaPanel::TextIcon: pixmap = QStyle::SP_FileDialogDetailedView; break;
    default: break;
    }
    auto *item = new QTreeWidgetItem(m_list, {fileName});
    item->setIcon(0, m_list->style()->standardIcon(pixmap));
    item->setData(0, IconRole, icon);
}

void MediaPanelControls::setViewCaption(const QString &caption)
{
    m_runTab->controls().cmdView->setText(caption);
}

void MediaPanelControls::setRunResultsShown(bool shown)
{
    if (m_setRunResultsShown)
        m_setRunResultsShown(shown);
}

void MediaPanelControls::EnableRunMenus(bool enable)
{
    if (m_enableRunMenus)
        m_enableRunMenus(enable);
}

} // namespace vesk
