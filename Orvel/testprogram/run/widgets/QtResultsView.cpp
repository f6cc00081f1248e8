#include "QtResultsView.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

namespace vesk {

namespace {
constexpr int ColumnCount = 5;
constexpr int IconRole = Qt::UserRole + 1;
} // namespace

QtResultsView::QtResultsView(QTreeWidget *list, const QStringList &headings) : m_list(list)
{
    m_scroll.setSingleShot(true);
    m_scroll.setInterval(0);
    QObject::connect(&m_scroll, &QTimer::timeout, &m_scroll, [this] { scrollToTarget(); });
    m_list->setColumnCount(ColumnCount);
    m_list->setHeaderLabels(headings);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // The whole list fits the window: the values, limits and verdict as wide
    // as they need, the titles taking what is left.
    QHeaderView *header = m_list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 0; c < ColumnCount; ++c) {
        const bool centred = c >= 1 && c <= 3;
        m_list->headerItem()->setTextAlignment(c,
                                               centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    QStyle *style = QApplication::style();
    m_icons.insert(1, style->standardIcon(QStyle::SP_DialogCancelButton));
    m_icons.insert(2, style->standardIcon(QStyle::SP_DialogApplyButton));
    m_icons.insert(6, style->standardIcon(QStyle::SP_ArrowRight));
    m_icons.insert(7, style->standardIcon(QStyle::SP_MessageBoxInformation));
    m_icons.insert(8, style->standardIcon(QStyle::SP_MessageBoxCritical));
    m_icons.insert(9, style->standardIcon(QStyle::SP_FileDialogDetailedView));
}

void QtResultsView::addLine(const ResultLine &line)
{
    auto *item = new QTreeWidgetItem(
        QStringList{line.title, line.measured, line.lowerLimit, line.upperLimit, line.verdict});
    for (int c = 1; c <= 3; ++c)
        item->setTextAlignment(c, Qt::AlignCenter);
    item->setData(0, IconRole, line.smallIcon);
    if (line.smallIcon != 0)
        item->setIcon(0, m_icons.value(line.smallIcon));
    m_list->addTopLevelItem(item);
}

int QtResultsView::lineCount() const { return m_list->topLevelItemCount(); }

ResultLine QtResultsView::line(int index) const
{
    const QTreeWidgetItem *item = m_list->topLevelItem(index);
    if (!item)
        return {};
    return {item->text(0), item->text(1), item->text(2),
            item->text(3), item->text(4), item->data(0, IconRole).toInt()};
}

void QtResultsView::removeLine(int index) { delete m_list->takeTopLevelItem(index); }

void QtResultsView::clearLines() { m_list->clear(); }

void QtResultsView::setListVisible(bool visible) { m_list->setVisible(visible); }

void QtResultsView::scrollToLine(int index)
{
    m_scrollTarget = index;
    if (!m_scroll.isActive())
        m_scroll.start();
}

void QtResultsView::scrollToTarget()
{
    // The line may have gone since (a cleared list): then there is nothing to show.
    if (!m_list)
        return;
    if (QTreeWidgetItem *item = m_list->topLevelItem(m_scrollTarget))
        m_list->scrollToItem(item);
}

} // namespace vesk
