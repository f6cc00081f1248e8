#include "QtResultsView.h"

#include "ResultsTableModel.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace vesk {

namespace {
constexpr int TitleColumn = 0;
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
    // The whole list fits the window: the values, limits and verdict as wide
    // as their texts, the titles taking what is left. The columns grow with
    // each new line's own texts, never by measuring the lines before it.
    QHeaderView *header = list->horizontalHeader();
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    fitColumnsToHeadings();
    fitRowHeight();
    list->installEventFilter(this);
    // Start-up gives the catalogue's headings after these.
    QObject::connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { refitColumns(); });
}

QIcon QtResultsView::icon(int number)
{
    if (const auto made = m_icons.constFind(number); made != m_icons.constEnd())
        return *made;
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
    if (watched == m_list && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        fitRowHeight();
        refitColumns();
    }
    return QObject::eventFilter(watched, event);
}

void QtResultsView::fitColumnsToHeadings()
{
    QHeaderView *header = m_list->horizontalHeader();
    for (int c = TitleColumn + 1; c < ResultsTableModel::ColumnCount; ++c) {
        QStyleOptionHeader heading;
        heading.initFrom(header);
        heading.section = c;
        heading.text = m_model->headerData(c, Qt::Horizontal).toString();
        heading.textAlignment =
            Qt::Alignment(m_model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        header->resizeSection(
            c,
            header->style()->sizeFromContents(QStyle::CT_HeaderSection, &heading, QSize(), header).width());
    }
}

void QtResultsView::widenColumnsFor(int row)
{
    QHeaderView *header = m_list->horizontalHeader();
    for (int c = TitleColumn + 1; c < ResultsTableModel::ColumnCount; ++c) {
        const int wanted = m_list->sizeHintForIndex(m_model->index(row, c)).width();
        if (wanted > header->sectionSize(c))
            header->resizeSection(c, wanted);
    }
}

void QtResultsView::refitColumns()
{
    fitColumnsToHeadings();
    for (int row = 0; row < m_model->lineCount(); ++row)
        widenColumnsFor(row);
}

void QtResultsView::addLine(const ResultLine &line)
{
    m_model->append(line, line.smallIcon != 0 ? icon(line.smallIcon) : QIcon());
    widenColumnsFor(m_model->lineCount() - 1);
}

int QtResultsView::lineCount() const { return m_model ? m_model->lineCount() : 0; }

ResultLine QtResultsView::line(int index) const
{
    if (!m_model || index < 0 || index >= m_model->lineCount())
        return {};
    return m_model->line(index);
}

void QtResultsView::clearLines()
{
    m_model->clearLines();
    fitColumnsToHeadings();
}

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
