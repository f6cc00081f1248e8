// When two names are one name to the program: the run finds phone models and
// paths by this rule, the plan and path editors refuse a name in use by it,
// and the merge matches plans by it.

#include "Orvel/testprogram/data/NameRule.h"

#include <QTest>

using namespace vesk;

class tst_NameRule : public QObject {
    Q_OBJECT

private slots:
    void sameName_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << "Nova 7"
                               << "Nova 7" << true;
        QTest::newRow("other case") << "Nova 7"
                                    << "NOVA 7" << true;
        QTest::newRow("blanks at either end") << "  Nova 7 "
                                              << "Nova 7" << true;
        QTest::newRow("a tab at the end") << "Nova 7\t"
                                          << "nova 7" << true;
        QTest::newRow("blanks inside count") << "Nova  7"
                                             << "Nova 7" << false;
        QTest::newRow("accented letter, other case")
            << QStringLiteral("Éclair") << QStringLiteral("éCLAIR") << true;
        QTest::newRow("accent counts") << QStringLiteral("Eclair") << QStringLiteral("Éclair") << false;
        QTest::newRow("Greek, other case") << QStringLiteral("ΣΙΓΜΑ") << QStringLiteral("σιγμα") << true;
        QTest::newRow("Kelvin sign and k") << QStringLiteral("\u212Aabel") << "kabel" << true;
        QTest::newRow("different names") << "Nova 7"
                                         << "Nova 8" << false;
        QTest::newRow("empty and blanks") << ""
                                          << "   " << true;
    }
    void sameName()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(NameRule::same(a, b), same);
        QCOMPARE(NameRule::same(b, a), same);
        // Names kept by their key are found by the same rule.
        QCOMPARE(NameRule::key(a) == NameRule::key(b), same);
    }
};

QTEST_APPLESS_MAIN(tst_NameRule)
#include "tst_NameRule.moc"
