#include "QtResultsView.h"

#include "ResultsTableModel.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace vesk {

namespace {
// Relative widths of the columns.
constexpr int ColumnWidths[ResultsTableModel::ColumnCount] = {5292, 2117, 1852, 1852, 882};
constexpr int TwipsPerPixel = 15;
} // namespace

QtResultsView::QtResultsView(QTableView *list, const QStringList &headings) : m_list(list)
{
    m_scroll.setSingleShot(true);
    m_scroll.setInterval(0);
    QObject::connect(&m_scroll, &QTimer::timeout, &m_scroll, [this] { scrollToTarget(); });

    m_model = new ResultsTableModel(list);
    for (int c = 0; c < ResultsTableModel::ColumnCount; ++c)
        m_model->setHeaderData(c, Qt::Horizontal, headings.value(c));
    list->setModel(m_model);

    // A report list: whole rows selected one at a time, no grid, no row numbers.
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->setTabKeyNavigation(false);
    list->setCornerButtonEnabled(false);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->verticalHeader()->hide();
    // Rows of one fixed height are placed by arithmetic: a new line never
    // makes the view measure the lines before it.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *header = list->horizontalHeader();
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    for (int c = 0; c < ResultsTableModel::ColumnCount; ++c)
        header->resizeSection(c, ColumnWidths[c] / TwipsPerPixel);
    fitRowHeight();
    list->installEventFilter(this);
}

QIcon QtResultsView::icon(int number)
{
    if (const auto given = m_icons.constFind(number); given != m_icons.constEnd())
        return *given;
    // The style's pictures are made when a line first needs one, not while
    // the window starts.
    static const QHash<int, QStyle::StandardPixmap> standard{
        {1, QStyle::SP_DialogCancelButton}, {2, QStyle::SP_DialogApplyButton},
        {6, QStyle::SP_ArrowRight},         {7, QStyle::SP_MessageBoxInformation},
        {8, QStyle::SP_MessageBoxCritical}, {9, QStyle::SP_FileDialogDetailedView}};
    const auto pixmap = standard.constFind(number);
    if (pixmap == standard.constEnd())
        return {};
    const QIcon made = QApplication::style()->standardIcon(*pixmap);
    m_icons.insert(number, made);
    return made;
}

void QtResultsView::fitRowHeight()
{
    QStyleOptionViewItem option;
    option.initFrom(m_list);
    option.font = m_list->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = QStringLiteral("Xg");
    option.decorationSize = m_list->iconSize().isValid()
                                ? m_list->iconSize()
                                : QSize(m_list->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                        m_list->style()->pixelMetric(QStyle::PM_SmallIconSize));
    const int height =
        m_list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), m_list).height();
    QHeaderView *rows = m_list->verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(height);
}

bool QtResultsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        fitRowHeight();
    return QObject::eventFilter(watched, event);
}

void QtResultsView::addLine(const ResultLine &line)
{
    m_model->append(line, line.smallIcon != 0 ? icon(line.smallIcon) : QIcon());
}

int QtResultsView::lineCount() const { return m_model ? m_model->lineCount() : 0; }

ResultLine QtResultsView::line(int index) const
{
    if (!m_model || index < 0 || index >= m_model->lineCount())
        return {};
    return m_model->line(index);
}

void QtResultsView::removeLine(int index) { m_model->removeLine(index); }

void QtResultsView::clearLines() { m_model->clearLines(); }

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
    if (!m_list || !m_model || m_scrollTarget < 0 || m_scrollTarget >= m_model->lineCount())
        return;
    m_list->scrollTo(m_model->index(m_scrollTarget, 0));
}

} // namespace vesk
