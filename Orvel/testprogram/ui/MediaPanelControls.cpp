#include "MediaPanelControls.h"

#include "MediaPanel.h"

#include "common/AppError.h"

#include "Orvel/testprogram/run/widgets/VideoPlayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace vesk {

MediaPanelControls::MediaPanelControls(QWidget *runTab, std::function<void(bool)> setRunResultsShown,
                                       std::function<void(bool)> enableRunMenus, QObject *parent)
    : QObject(parent), m_runTab(runTab), m_list(nullptr), m_setRunResultsShown(std::move(setRunResultsShown)),
      m_enableRunMenus(std::move(enableRunMenus))
{
    m_list = control<QTreeWidget>("lstMedia");
}

template <typename T>
T *MediaPanelControls::control(const char *name) const
{
    auto *widget = m_runTab->findChild<T *>(QLatin1String(name));
    if (!widget)
        throw AppError(91, QStringLiteral("The Run tab has no control %1").arg(QLatin1String(name)));
    return widget;
}

void MediaPanelControls::connectTo(MediaPanel &panel)
{
    connect(control<QAbstractButton>("cmdViewMedia"), &QAbstractButton::clicked, this,
            [&panel] { panel.cmdViewMedia_Click(); });
    connect(control<QAbstractButton>("cmdMediaReturn"), &QAbstractButton::clicked, this,
            [&panel] { panel.cmdMediaReturn_Click(); });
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
    for (const char *name : {"fraStart", "fraCustCntl", "fraUserInfo"})
        control<QWidget>(name)->setVisible(shown);
}

void MediaPanelControls::setMediaFrameShown(bool shown) { control<QWidget>("fraMedia")->setVisible(shown); }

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
    control<QAbstractButton>("cmdView")->setText(caption);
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
