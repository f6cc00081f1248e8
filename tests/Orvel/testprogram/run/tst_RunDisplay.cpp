/*
 * Checks the Run tab's display objects against the Qt widgets they drive: the results list and its
 * table model, the soft keys and their wait, the status title, and the tab lock. Each test builds
 * a fresh Display, which ties a RunState to RunTabWidgets and a Lexdeck catalogue, so nothing
 * carries over from one test to the next. Lines are added through RunResults and read back both as
 * ResultLine values and through the view's model, so the two are checked to agree. Soft-key waits
 * are answered by single-shot timers or by the wait's own callback, which can act only while the
 * wait is handling events.
 */
#include "RunRig.h"

#include "Orvel/testprogram/run/TestAbortError.h"
#include "common/EventWait.h"
#include "tests/common/PeerTiming.h"

#include <QHeaderView>
#include <QSet>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QtTest>

using namespace vesk;
using namespace vesk::test;

// The Run tab's display objects on their Qt views: results list, soft keys,
// status titles and the tab lock.
class tst_RunDisplay : public QObject {
    Q_OBJECT

    struct Display {
        Lexdeck catalogue;
        RunState state;
        // Declared after catalogue and state because members are built in declaration order, and
        // the widgets' constructor is handed both of them.
        RunTabWidgets widgets;
        Display() : widgets(state, catalogue)
        {
            // The lambda holds this Display's address, so a Display must stay where it was built;
            // a copy would still read the first one's catalogue.
            state.Catalogue = [this](int id) { return catalogue.LxdLoadString(id); };
            // Comes after the assignment above, so the results list is given the lookup that
            // reaches this Display's catalogue.
            state.RunResults.setCatalogue(state.Catalogue);
        }
        // Shown, with `count` plain lines added.
        bool shownWithLines(int count)
        {
            // A fixed 400x200 window makes the viewport small enough that a few dozen lines
            // overflow it, which the scrolling and painting tests rely on.
            widgets.host.resize(400, 200);
            widgets.host.show();
            for (int i = 0; i < count; ++i)
                state.RunResults.Add(QStringLiteral("line %1").arg(i));
            // Returns false if the window is never exposed; callers wrap the call in QVERIFY so
            // the test stops rather than checking an unshown list.
            return QTest::qWaitForWindowExposed(&widgets.host);
        }
    };

private slots:
    void addMarksLines_data();
    void addMarksLines();
    void addShowsTheListAgain();
    void closeItemHidesAndEmpties();
    void listKeepsOrderAndColumns();
    void newestLineComesIntoView();
    void scrollAfterTheLinesWentIsHarmless();
    void lineAddsOneRowOfTheListsHeight();
    void headingGivenLaterFitsItsColumn();
    void newLineIsTheOneRowPainted();

    void pressBeforeTheWaitIsIgnored();
    void emptyValueNeverEndsTheWait();
    void stopRequestEndsTheWait();
    void keysOffKeepsThePressAndResets();
    void pressBeyondTheActionsIsIgnored();
    void keysWithoutACaptionAreHidden();
    void keysOffWhileHiddenOnlyResets();

    void titles_data();
    void titles();
    void tabsHiddenBeforeStayHidden();
    void secondTabsOffIsForgotten();
    void lockMovesOffAHiddenTabQuietly();
    void tabsOnWithoutTabsOffIsReported();
};

void tst_RunDisplay::addMarksLines_data()
{
    // Columns: the title given to Add, the verdict given with it, the title the line should show,
    // and the small icon the line should carry.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("icon");

    // A leading mark character is removed once and chooses the icon: for example "##x" keeps its
    // second mark and shows "#x" with the header's icon.
    QTest::newRow("header") << "#Transmitter"
                            << ""
                            << "Transmitter" << 9;
    QTest::newRow("message") << "!Check cable"
                             << ""
                             << "Check cable" << 7;
    QTest::newRow("abort") << "@Stopped"
                           << ""
                           << "Stopped" << 8;
    QTest::newRow("channel") << "~MS AMPS = 384"
                             << ""
                             << "MS AMPS = 384" << 6;
    QTest::newRow("one mark cut") << "##x"
                                  << ""
                                  << "#x" << 9;
    QTest::newRow("mark alone") << "#"
                                << ""
                                << "" << 9;
    // A verdict of exactly "FAIL" or "Pass" sets the icon instead of the mark: the same channel
    // title gives 6 with no verdict but 1 with "FAIL".
    QTest::newRow("channel failed") << "~MS AMPS = 384"
                                    << "FAIL"
                                    << "MS AMPS = 384" << 1;
    QTest::newRow("pass row") << "TX Power"
                              << "Pass"
                              << "TX Power" << 2;
    QTest::newRow("title Pass, no verdict") << "Pass"
                                            << ""
                                            << "Pass" << 0;
    // The verdict must match exactly: "fail" or "Pass " with a trailing blank leave the icon at 0,
    // as an untagged line does.
    QTest::newRow("verdict compared exactly") << "TX Power"
                                              << "fail"
                                              << "TX Power" << 0;
    QTest::newRow("verdict with blank") << "TX Power"
                                        << "Pass "
                                        << "TX Power" << 0;
    QTest::newRow("empty") << ""
                           << ""
                           << "" << 0;
}

void tst_RunDisplay::addMarksLines()
{
    QFETCH(QString, title);
    QFETCH(QString, pass);
    QFETCH(QString, shown);
    QFETCH(int, icon);
    Display d;
    // Arguments are title, measured value, lower limit, upper limit and verdict, in the order the
    // list's columns use.
    d.state.RunResults.Add(title, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), pass);
    const ResultLine line = d.state.RunResults.line(0);
    QCOMPARE(line.title, shown);
    QCOMPARE(line.smallIcon, icon);
    QCOMPARE(line.verdict, pass);
    // The model shows a decoration only when the line has a nonzero small icon, so an icon of 0
    // means no picture in the first column.
    QCOMPARE(d.widgets.list->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull(),
             icon == 0);
}

void tst_RunDisplay::addShowsTheListAgain()
{
    Display d;
    // Hides the list widget and clears RunResults' own visible flag.
    d.state.RunResults.setVisible(false);
    QVERIFY(d.widgets.list->isHidden());
    d.state.RunResults.Add(QStringLiteral("line"));
    QVERIFY(!d.widgets.list->isHidden());
    // Add shows the widget again but leaves the flag as setVisible left it, so the two can differ
    // afterwards.
    QVERIFY(!d.state.RunResults.Visible());
}

void tst_RunDisplay::closeItemHidesAndEmpties()
{
    Display d;
    // Clearing an empty list must not fail, and CloseItem on it still hides the widget.
    d.state.RunResults.Clear(); // nothing to clear
    d.state.RunResults.CloseItem();
    QVERIFY(d.widgets.list->isHidden());
    d.state.RunResults.Add(QStringLiteral("a"));
    // CloseItem both empties the list and hides the widget, so the count drops from 1 to 0.
    d.state.RunResults.CloseItem();
    QCOMPARE(d.state.RunResults.count(), 0);
    QVERIFY(d.widgets.list->isHidden());
}

void tst_RunDisplay::listKeepsOrderAndColumns()
{
    Display d;
    // Headers are read from the model, so column 4 must exist: the list has at least five columns
    // from the start.
    QCOMPARE(d.widgets.list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Test Title"));
    QCOMPARE(d.widgets.list->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Results"));
    d.state.RunResults.Add(QStringLiteral("a"));
    d.state.RunResults.Add(QStringLiteral("b"), QStringLiteral("m"), QStringLiteral("l"), QStringLiteral("u"),
                           QStringLiteral("Pass"));
    d.state.RunResults.Add(QStringLiteral("c"));
    QCOMPARE(d.state.RunResults.line(1).measured, QStringLiteral("m"));
    // Column 3 of row 1 shows the fourth argument given to Add, the upper limit "u".
    QCOMPARE(d.widgets.list->model()->index(1, 3).data().toString(), QStringLiteral("u"));
    QCOMPARE(d.state.RunResults.count(), 3);
    QCOMPARE(d.state.RunResults.line(1).title, QStringLiteral("b"));
}

void tst_RunDisplay::newestLineComesIntoView()
{
    Display d;
    QVERIFY(d.shownWithLines(60));
    QTableView *list = d.widgets.list;
    // Whether the line's whole height lies within the list's visible rows.
    const auto inView = [list](int line) {
        const QRect rows = list->viewport()->rect();
        const QRect item = list->visualRect(list->model()->index(line, 0));
        // A row only partly inside the viewport does not count: both its top and bottom edge must
        // lie within it.
        return item.top() >= rows.top() && item.bottom() <= rows.bottom();
    };
    // Scrolled when the window next handles its events.
    QTRY_VERIFY(inView(59));
    // The first line has left the viewport, which shows the list really scrolled rather than
    // fitting every row.
    QVERIFY(!inView(0));
}

void tst_RunDisplay::scrollAfterTheLinesWentIsHarmless()
{
    Display d;
    // Each Add can leave a scroll to the newest row waiting for the event loop; the lines are
    // cleared before that scroll runs.
    for (int i = 0; i < 10; ++i)
        d.state.RunResults.Add(QStringLiteral("line %1").arg(i));
    d.state.RunResults.Clear();
    d.state.RunResults.Add(QStringLiteral("only"));
    d.state.RunResults.Clear();
    // Runs whatever the Adds left queued after the rows they named are gone; the test holds if
    // this returns and the list is still empty.
    EventWait::processPendingEvents();
    QCOMPARE(d.state.RunResults.count(), 0);
}

void tst_RunDisplay::lineAddsOneRowOfTheListsHeight()
{
    Display d;
    QVERIFY(d.shownWithLines(30));
    QAbstractItemModel *lines = d.widgets.list->model();
    // A new line tells the view of itself alone: nothing asks it to lay out
    // the lines it already shows again, so a line costs the same however
    // long the list.
    QSignalSpy inserted(lines, &QAbstractItemModel::rowsInserted);
    QSignalSpy laidOut(lines, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(lines, &QAbstractItemModel::modelReset);
    QSignalSpy changed(lines, &QAbstractItemModel::dataChanged);
    d.state.RunResults.Add(QStringLiteral("#header"));
    d.state.RunResults.Add(QStringLiteral("TX"), QStringLiteral("1"), QStringLiteral("0"),
                           QStringLiteral("2"), QStringLiteral("Pass"));
    // One rowsInserted per Add: 30 lines from shownWithLines fill rows 0 to 29, the header goes to
    // row 30 and "TX" to row 31, so the second insert covers just 31 to 31.
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted.at(1).at(1).toInt(), 31);
    QCOMPARE(inserted.at(1).at(2).toInt(), 31);
    // No layout, reset or data-changed signal, any of which would make the view go over its
    // existing rows again.
    QCOMPARE(laidOut.size() + reset.size() + changed.size(), 0);

    // Every row is as high as the others and holds a line of the list's
    // font, also after the font changes (start-up sets the catalogue's).
    QTableView *list = d.widgets.list;
    // Tried at two point sizes so that the row height follows a font change rather than only the
    // first font.
    for (const int pointSize : {9, 20}) {
        QFont font = list->font();
        font.setPointSize(pointSize);
        list->setFont(font);
        const int height = list->rowHeight(0);
        // The first row is at least one line of the font high, and every later row must match it
        // exactly.
        QVERIFY2(height >= QFontMetrics(font).height(), qPrintable(QString::number(height)));
        for (int row = 1; row < lines->rowCount(); ++row)
            QCOMPARE(list->rowHeight(row), height);
    }
}

void tst_RunDisplay::headingGivenLaterFitsItsColumn()
{
    // Start-up gives the catalogue's headings after the list is made: the
    // columns fit those, as they fit the lines' texts.
    Display d;
    d.state.RunResults.Add(QStringLiteral("a"), QStringLiteral("1"));
    QTableView *list = d.widgets.list;
    const QString heading = QStringLiteral("Measured value, as the test set reports it");
    // The long heading arrives after the line "a" was added, as start-up gives the catalogue's
    // headings late.
    list->model()->setHeaderData(1, Qt::Horizontal, heading);
    const int wide = list->columnWidth(1);
    // The column must be wide enough for the whole heading text in the header's font.
    QVERIFY2(wide >= QFontMetrics(list->horizontalHeader()->font()).horizontalAdvance(heading),
             qPrintable(QString::number(wide)));
    list->model()->setHeaderData(1, Qt::Horizontal, QStringLiteral("M"));
    // A shorter heading narrows the column again, so the width follows the current heading rather
    // than the widest seen.
    QVERIFY2(list->columnWidth(1) < wide, "the column kept the longer heading's width");
    // Even with the one-letter heading the column still fits its cell, the measured value "1" of
    // row 0.
    QVERIFY(list->columnWidth(1) >= list->sizeHintForIndex(list->model()->index(0, 1)).width());
}

namespace {
// Notes which rows the list paints.
class PaintedRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Mutable because paint is const; it collects row numbers across paints until a test clears
    // it.
    mutable QSet<int> rows;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Noted before painting, so every row the view asks for is recorded even if the base
        // painter draws nothing.
        rows.insert(index.row());
        QStyledItemDelegate::paint(painter, option, index);
    }
};
} // namespace

void tst_RunDisplay::newLineIsTheOneRowPainted()
{
    Display d;
    QVERIFY(d.shownWithLines(40));
    // Parented to the list, so the list deletes the delegate with itself.
    auto *painted = new PaintedRows(d.widgets.list);
    d.widgets.list->setItemDelegate(painted);
    // Row 39 is the last of the 40 lines; once it is painted the list has scrolled to the end.
    VESK_AWAIT(painted->rows.contains(39), "the 40th line painted");
    // Settled: a round of events that paints no row at all.
    const auto quietRound = [painted] {
        painted->rows.clear();
        QCoreApplication::processEvents();
        return painted->rows.isEmpty();
    };
    VESK_AWAIT(quietRound(), "a round of events that paints nothing");

    // The newest line is painted and scrolled in; the lines already shown
    // move up without being painted again.
    d.state.RunResults.Add(QStringLiteral("line 40"));
    VESK_AWAIT(painted->rows.contains(40), "the new line painted");
    // Allows one painted row besides the new one; painting every visible row again would exceed
    // it.
    QVERIFY2(painted->rows.size() <= 2, qPrintable(QString::number(painted->rows.size())));
}

void tst_RunDisplay::pressBeforeTheWaitIsIgnored()
{
    Display d;
    SoftKeys &keys = d.state.RunSoftKeys;
    keys.setCaptions({QStringLiteral("A"), QStringLiteral("B")});
    keys.setReturnActions({QStringLiteral("a"), QStringLiteral("b")});
    keys.setToolTipText({QString(), QString()});
    keys.KeysOn();
    // A press outside any wait still records its action, as the next check shows.
    d.widgets.buttons[0]->click();
    QCOMPARE(keys.KeyPressed(), std::optional<QString>(QStringLiteral("a")));
    // Queued so the click lands while WaitForPress is handling events; without it the wait would
    // have no press to end on.
    QTimer::singleShot(0, d.widgets.buttons[1], &QPushButton::click);
    keys.WaitForPress({});
    // The wait ends on the press made during it, "b", not on the "a" recorded before it began.
    QCOMPARE(keys.KeyPressed(), std::optional<QString>(QStringLiteral("b")));
}

void tst_RunDisplay::emptyValueNeverEndsTheWait()
{
    Display d;
    SoftKeys &keys = d.state.RunSoftKeys;
    keys.setCaptions({QStringLiteral("A"), QStringLiteral("B")});
    // Key A returns an empty action, which the wait must not take as an answer.
    keys.setReturnActions({QString(), QStringLiteral("b")});
    keys.setToolTipText({QString(), QString()});
    keys.KeysOn();
    int turns = 0;
    // Queued to fire on the wait's first round of events, before the callback clicks B.
    QTimer::singleShot(0, d.widgets.buttons[0], &QPushButton::click);
    keys.WaitForPress([&] {
        // Only after the empty press was seen does the real one come.
        if (++turns == 2)
            d.widgets.buttons[1]->click();
    });
    // At least two turns means the empty press on A did not end the wait.
    QVERIFY(turns >= 2);
    QCOMPARE(keys.KeyPressed(), std::optional<QString>(QStringLiteral("b")));
}

void tst_RunDisplay::stopRequestEndsTheWait()
{
    Display d;
    SoftKeys &keys = d.state.RunSoftKeys;
    keys.setCaptions({QStringLiteral("Continue")});
    keys.setReturnActions({QStringLiteral("Continue")});
    keys.setToolTipText({QString()});
    keys.KeysOn();
    bool stop = false;
    QTimer::singleShot(0, [&] { stop = true; });
    // The callback's exception leaves WaitForPress unchanged, which is how a stop request
    // interrupts the wait.
    QVERIFY_THROWS_EXCEPTION(TestAbortError, keys.WaitForPress([&] {
        if (stop)
            throw TestAbortError(QStringLiteral("Known Test Abort"));
    }));
    // The wait ended without a press, so nothing is recorded.
    QVERIFY(!keys.KeyPressed().has_value());
}

void tst_RunDisplay::keysOffKeepsThePressAndResets()
{
    Display d;
    SoftKeys &keys = d.state.RunSoftKeys;
    keys.setCaptions({QStringLiteral("Repeat"), QStringLiteral("Continue")});
    keys.setReturnActions({QStringLiteral("Repeat"), QStringLiteral("Continue")});
    keys.setToolTipText({QStringLiteral("again"), QStringLiteral("next")});
    keys.KeysOn();
    QCOMPARE(d.widgets.buttons[1]->toolTip(), QStringLiteral("next"));
    QTimer::singleShot(0, d.widgets.buttons[1], &QPushButton::click);
    keys.WaitForPress({});
    // KeysOff hides the frame and the keys but keeps the press that ended the wait.
    keys.KeysOff();
    QVERIFY(d.widgets.frame->isHidden());
    QVERIFY(d.widgets.buttons[0]->isHidden());
    QCOMPARE(keys.KeyPressed(), std::optional<QString>(QStringLiteral("Continue")));
    // Actions reset to the six key numbers and tooltips to six empty strings, so a later click on
    // the fourth key returns "4".
    QCOMPARE(keys.ReturnActions(), (QStringList{"1", "2", "3", "4", "5", "6"}));
    QCOMPARE(keys.ToolTipText(), QStringList(6, QString()));
    d.widgets.buttons[3]->click();
    QCOMPARE(keys.KeyPressed(), std::optional<QString>(QStringLiteral("4")));
}

void tst_RunDisplay::pressBeyondTheActionsIsIgnored()
{
    Display d;
    SoftKeys &keys = d.state.RunSoftKeys;
    keys.setCaptions({QStringLiteral("Continue")});
    keys.setReturnActions({QStringLiteral("Continue")});
    keys.setToolTipText({QString()});
    keys.KeysOn();
    // Only one action exists, so the fifth key has none and its press records nothing.
    d.widgets.buttons[4]->click();
    QVERIFY(!keys.KeyPressed().has_value());
}

void tst_RunDisplay::keysWithoutACaptionAreHidden()
{
    Display d;
    SoftKeys &keys = d.state.RunSoftKeys;
    // As a prompt with more keys left them, or as the form shows them at first.
    for (QPushButton *button : d.widgets.buttons)
        button->show();
    keys.setCaptions({QStringLiteral("Repeat"), QString(), QStringLiteral("Continue")});
    keys.setToolTipText({QString(), QString(), QString()});
    keys.KeysOn();
    QCOMPARE(d.widgets.buttons[0]->text(), QStringLiteral("Repeat"));
    QVERIFY(!d.widgets.buttons[0]->isHidden());
    QVERIFY(!d.widgets.buttons[2]->isHidden());
    // No blank key stands beside the choices: the empty caption and every key
    // beyond the captions are hidden.
    for (int key : {1, 3, 4, 5})
        QVERIFY2(d.widgets.buttons[key]->isHidden(), qPrintable(QString::number(key + 1)));
    // The frame is shown as long as some key has a caption.
    QVERIFY(!d.widgets.frame->isHidden());
}

void tst_RunDisplay::keysOffWhileHiddenOnlyResets()
{
    Display d;
    SoftKeys &keys = d.state.RunSoftKeys;
    d.widgets.buttons[0]->show();
    keys.setCaptions({QStringLiteral("A")});
    keys.setReturnActions({QStringLiteral("a")});
    // Without a KeysOn before it, KeysOff leaves the keys' visibility alone and only resets the
    // actions to six.
    keys.KeysOff();
    QVERIFY(!d.widgets.buttons[0]->isHidden());
    QCOMPARE(keys.ReturnActions().size(), 6);
}

void tst_RunDisplay::titles_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Title trims both ends; RunningTitle trims the text and adds " . . .", so "Running Step  "
    // shows "Running Step . . ." and an empty text shows " . . .".
    QTest::newRow("title trimmed") << false << "  TEST PASSED  "
                                   << "TEST PASSED";
    QTest::newRow("running") << true << "Running Step  "
                             << "Running Step . . .";
    QTest::newRow("running empty") << true << ""
                                   << " . . .";
}

void tst_RunDisplay::titles()
{
    QFETCH(bool, running);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    Display d;
    if (running)
        d.state.StatusTitle.RunningTitle(text);
    else
        d.state.StatusTitle.Title(text);
    QCOMPARE(d.widgets.status(), shown);
    // Clear leaves an empty status whichever kind of title was set.
    d.state.StatusTitle.Clear();
    QCOMPARE(d.widgets.status(), QString());
}

void tst_RunDisplay::tabsHiddenBeforeStayHidden()
{
    Display d;
    // Tabs 2 and 4 are hidden before the lock, so the lock must remember them as hidden.
    d.widgets.tabs->setTabVisible(2, false);
    d.widgets.tabs->setTabVisible(4, false);
    d.state.RunTabs.TabsOff();
    // TabsOff hides tabs 1 to 5; tab 0 stays, which is where the lock moves the current tab.
    for (int i = 1; i <= 5; ++i)
        QVERIFY(!d.widgets.tabs->isTabVisible(i));
    d.state.RunTabs.TabsOn();
    // Only the tabs visible before TabsOff come back; 2 and 4 stay hidden.
    const QList<bool> expected{true, true, false, true, false, true};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(d.widgets.tabs->isTabVisible(i), expected[i]);
    QVERIFY(!d.state.RunTabs.locked());
}

void tst_RunDisplay::secondTabsOffIsForgotten()
{
    Display d;
    d.state.RunTabs.TabsOff();
    // The second TabsOff, with every tab already hidden, must not replace what the first recorded,
    // or TabsOn would restore all tabs hidden.
    d.state.RunTabs.TabsOff();
    d.state.RunTabs.TabsOn();
    for (int i = 0; i < 6; ++i)
        QVERIFY(d.widgets.tabs->isTabVisible(i));
    QVERIFY(!d.state.RunTabs.locked());
}

void tst_RunDisplay::lockMovesOffAHiddenTabQuietly()
{
    Display d;
    d.widgets.tabs->setCurrentIndex(3);
    // The spy starts after the tab is set to 3, so only changes made by the lock are counted.
    QSignalSpy switched(d.widgets.tabs, &QTabWidget::currentChanged);
    d.state.RunTabs.TabsOff();
    // The current tab moves off the hidden tab 3 to 0, yet the spy below sees no currentChanged.
    QCOMPARE(d.widgets.tabs->currentIndex(), 0);
    d.state.RunTabs.TabsOn();
    QCOMPARE(switched.count(), 0);
}

void tst_RunDisplay::tabsOnWithoutTabsOffIsReported()
{
    Display d;
    d.widgets.tabs->setTabVisible(2, false);
    // TabsOn without a TabsOff before it throws AppError and leaves the tabs as they were.
    QVERIFY_THROWS_EXCEPTION(AppError, d.state.RunTabs.TabsOn());
    QVERIFY(!d.widgets.tabs->isTabVisible(2));
    QVERIFY(d.widgets.tabs->isTabVisible(3));
}

QTEST_MAIN(tst_RunDisplay)
#include "tst_RunDisplay.moc"
