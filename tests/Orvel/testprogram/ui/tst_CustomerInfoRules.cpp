/*
 * Checks CustomerInfoRules::StateEntry, which takes the text typed into the state field and the
 * current list items. It returns the text to show and whether that text must be inserted at the
 * top of the list. The first pair of slots runs once per data row through QFETCH. They also call
 * StateEntry a second time to prove an entry is added only once. The second pair checks that blank
 * input gives no result.
 */
#include "Orvel/testprogram/ui/CustomerInfoRules.h"

#include <QTest>

using namespace vesk;

class tst_CustomerInfoRules : public QObject {
    Q_OBJECT

private slots:
    void aStateEntryIsCutAndAddedAtTheTopOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("added");

        // "Baja Cali" is the first nine characters of "Baja California", so in the second row the
        // cut text matches a listed item and is not added.
        const QStringList states{QStringLiteral("Alabama"), QStringLiteral("Baja Cali"),
                                 QStringLiteral("Ohio")};
        QTest::newRow("new and long") << "Baja California" << QStringList{"Alabama"} << "Baja Cali" << true;
        QTest::newRow("cut to a listed item") << "Baja California" << states << "Baja Cali" << false;
        QTest::newRow("listed") << "Ohio" << states << "Ohio" << false;
        // The match is case-sensitive: "ohio" differs from "Ohio", so it counts as a new item.
        QTest::newRow("other case is another item") << "ohio" << states << "ohio" << true;
        // " Ohio " is six characters, inside the nine-character cut, and its blanks are not
        // trimmed, so it differs from "Ohio" and is added as typed.
        QTest::newRow("blanks kept inside the 9") << " Ohio " << states << " Ohio " << true;
        QTest::newRow("empty list") << "Yukon" << QStringList() << "Yukon" << true;
    }

    void aStateEntryIsCutAndAddedAtTheTopOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, items);
        QFETCH(QString, shown);
        QFETCH(bool, added);

        const auto result = CustomerInfoRules::StateEntry(typed, items);
        QVERIFY(result);
        QCOMPARE(result->text, shown);
        QCOMPARE(result->insertAtTop, added);

        // Leaving the field again adds nothing more.
        if (added)
            items.prepend(result->text);
        const auto again = CustomerInfoRules::StateEntry(result->text, items);
        QVERIFY(again);
        QCOMPARE(again->text, shown);
        QVERIFY(!again->insertAtTop);
    }

    void aBlankStateEntryChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }

    void aBlankStateEntryChangesNothing()
    {
        QFETCH(QString, typed);
        // Empty or all-blank input yields an empty result rather than an entry to show or insert.
        QVERIFY(!CustomerInfoRules::StateEntry(typed, {QStringLiteral("Ohio")}));
    }
};

QTEST_MAIN(tst_CustomerInfoRules)
#include "tst_CustomerInfoRules.moc"
