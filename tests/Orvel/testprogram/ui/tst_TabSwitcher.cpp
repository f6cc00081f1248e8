#include "Orvel/testprogram/ui/TabSwitcher.h"

#include "common/AppError.h"

#include <QTest>

using namespace vesk;

// A tab control reduced to its current index, with every action logged.
struct Tabs {
    int current = 0;
    QStringList log;
    QStringList failures;
    TabSwitcher switcher{[this] { return current; }, [this](const QString &failure) { failures << failure; }};

    Tabs()
    {
        TabSwitcher::Actions actions;
        actions.always = [this] { log << QStringLiteral("always"); };
        for (int k = 0; k < TabSwitcher::TabCount; ++k) {
            actions.leave[size_t(k)] = [this, k] { log << QStringLiteral("leave %1").arg(k); };
            actions.enter[size_t(k)] = [this, k] { log << QStringLiteral("enter %1").arg(k); };
        }
        switcher.setActions(actions);
    }
    void select(int tab)
    {
        current = tab;
        switcher.tabExecTabs_Click();
    }
};

class tst_TabSwitcher : public QObject {
    Q_OBJECT
private slots:
    void leavesThenEnters()
    {
        Tabs tabs;
        tabs.select(3);
        tabs.select(5);
        QCOMPARE(tabs.log, QStringList({"always", "leave 0", "enter 3", "always", "leave 3", "enter 5"}));
        QCOMPARE(tabs.switcher.previousTab(), 5);
        QCOMPARE(tabs.switcher.actionLog(), QStringList({"leave 0", "enter 3", "leave 3", "enter 5"}));
    }

    void aTabChosenByAnActionRunsAfterTheSwitch()
    {
        Tabs tabs;
        TabSwitcher::Actions actions;
        actions.enter[2] = [&tabs] { tabs.select(0); };
        actions.leave[2] = [&tabs] { tabs.log << QStringLiteral("leave 2"); };
        actions.enter[0] = [&tabs] { tabs.log << QStringLiteral("enter 0"); };
        tabs.switcher.setActions(actions);
        tabs.select(2);
        QCOMPARE(tabs.log, QStringList({"leave 2", "enter 0"}));
        QCOMPARE(tabs.switcher.previousTab(), 0);
    }

    void aFailingActionIsToldAndTheSwitchGoesOn_data()
    {
        QTest::addColumn<bool>("appError");
        QTest::newRow("application error") << true;
        QTest::newRow("other exception") << false;
    }
    void aFailingActionIsToldAndTheSwitchGoesOn()
    {
        QFETCH(bool, appError);
        Tabs tabs;
        TabSwitcher::Actions actions;
        actions.leave[0] = [appError] {
            if (appError)
                throw AppError(3024, QStringLiteral("Could not find file 'pathloss.mdb'."));
            throw std::runtime_error("disk gone");
        };
        actions.enter[5] = [&tabs] { tabs.log << QStringLiteral("enter 5"); };
        tabs.switcher.setActions(actions);
        tabs.select(5);
        QCOMPARE(tabs.log, QStringList({"enter 5"}));
        QCOMPARE(tabs.failures.size(), 1);
        QVERIFY(tabs.failures.first().contains(appError ? "pathloss.mdb" : "disk gone"));
        QCOMPARE(tabs.switcher.previousTab(), 5);
    }
};

QTEST_GUILESS_MAIN(tst_TabSwitcher)
#include "tst_TabSwitcher.moc"
