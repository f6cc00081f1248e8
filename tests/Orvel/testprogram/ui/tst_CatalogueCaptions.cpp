#include "Orvel/testprogram/ui/CatalogueCaptions.h"

#include "ExecGeneral/LocalizationActiveX/Lexdeck.h"
#include "common/AppError.h"

#include <QHash>
#include <QTest>

using namespace vesk;

namespace {

const Lexdeck &lexdeck()
{
    static const Lexdeck catalogue;
    return catalogue;
}

// The program's catalogue with some texts changed.
CatalogueText catalogueWith(QHash<int, QString> changed = {})
{
    return
        [changed](int id) { return changed.contains(id) ? changed.value(id) : lexdeck().LxdLoadString(id); };
}

} // namespace

class tst_CatalogueCaptions : public QObject {
    Q_OBJECT
private slots:
    void everyCaptionIdHasAText()
    {
        const CatalogueText catalogue = catalogueWith();
        using CC = CatalogueCaptions;
        for (const auto *list :
             {&CC::menus(), &CC::framesBeforeFrameControl(), &CC::framesAfterFrameControl(), &CC::buttons(),
              &CC::labels(), &CC::moreLabels(), &CC::optionsAndChecks(), &CC::toolTips()})
            for (const auto &caption : *list)
                QVERIFY2(!catalogue(caption.id).trimmed().isEmpty(), qPrintable(caption.control));
        for (const auto &columns : CC::gridColumns())
            for (int i = 0; i < columns.count; ++i)
                QVERIFY(!catalogue(columns.firstId + i).isEmpty());
    }

    void arraysAreNumberedFromTheirFirstIndex_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("id");
        QTest::newRow("first customer label") << "lblCustInfo_0" << 10521;
        QTest::newRow("last customer label") << "lblCustInfo_15" << 10536;
        QTest::newRow("last report label") << "lblReport_19" << 10560;
        QTest::newRow("path label") << "lblConfPathLoss_0" << 10624;
        QTest::newRow("last tab items label") << "lblTabItems_5" << 10656;
        QTest::newRow("first feature box") << "chkConfViewFeature_0" << 10921;
        QTest::newRow("last feature box") << "chkConfViewFeature_14" << 10935;
        QTest::newRow("second query frame") << "fraAdv_1" << 10322;
    }
    void arraysAreNumberedFromTheirFirstIndex()
    {
        QFETCH(QString, control);
        QFETCH(int, id);
        QList<CatalogueCaptions::Caption> all = CatalogueCaptions::labels();
        all += CatalogueCaptions::moreLabels();
        all += CatalogueCaptions::optionsAndChecks();
        all += CatalogueCaptions::framesBeforeFrameControl();
        const auto found =
            std::find_if(all.cbegin(), all.cend(), [&](const auto &c) { return c.control == control; });
        QVERIFY(found != all.cend());
        QCOMPARE(found->id, id);
    }

    void frameControlLabels_data()
    {
        QTest::addColumn<QString>("testApp");
        QTest::addColumn<QStringList>("lables");
        QTest::newRow("CDMA") << "CDMA"
                              << QStringList{"",
                                             "Analog Control Channel:",
                                             "Initial Voice/Traffic Channel:",
                                             "Analog SID Number:",
                                             "Digital SID Number:",
                                             "",
                                             ""};
        QTest::newRow("GSM fills two")
            << "GSM" << QStringList{"", "Broadcast Control Channel:", "Traffic Channel:", "", "", "", ""};
        QTest::newRow("TDMA fills five") << "TDMA"
                                         << QStringList{"",
                                                        "Control Channel:",
                                                        "Control Channel Type:",
                                                        "Initial Voice/Traffic Channel:",
                                                        "SID Number:",
                                                        "SOC Number:",
                                                        ""};
        QTest::newRow("other technology: none") << "AMPS" << QStringList(7);
        QTest::newRow("compared with its case") << "gsm" << QStringList(7);
    }
    void frameControlLabels()
    {
        QFETCH(QString, testApp);
        QFETCH(QStringList, lables);
        QCOMPARE(CatalogueCaptions::frameControlLabels(testApp, catalogueWith()), lables);
    }

    void stateNamesFollowTheCount()
    {
        const QStringList shipped = CatalogueCaptions::stateNames(catalogueWith());
        QCOMPARE(shipped.size(), 64);
        QCOMPARE(shipped.first(), lexdeck().LxdLoadString(10802));
        QCOMPARE(shipped.last(), lexdeck().LxdLoadString(10865));

        const QStringList three = CatalogueCaptions::stateNames(catalogueWith({{10801, " 3 "}}));
        QCOMPARE(three, shipped.mid(0, 3));
    }

    void exportFormats_data()
    {
        QTest::addColumn<QHash<int, QString>>("changed");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("fifthText");
        QTest::addColumn<QList<int>>("codes");
        // Without the formats the station does not write (7, 11-13, 17).
        const QList<int> allCodes{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 15, 19, 20, 21, 22};
        QTest::newRow("shipped") << QHash<int, QString>{} << 15 << "Comma Separated Values" << allCodes;
        QList<int> withoutFour = allCodes;
        withoutFour.removeAt(4);
        QTest::newRow("a ~ slot is left out and the codes stay")
            << QHash<int, QString>{{12305, "~"}} << 14 << "Character Separated Values" << withoutFour;
        QTest::newRow("a ~ with blanks counts as ~")
            << QHash<int, QString>{{12305, " ~ "}} << 14 << "Character Separated Values" << withoutFour;
        QList<int> withoutLast = allCodes;
        withoutLast.removeLast();
        QTest::newRow("last slot empty")
            << QHash<int, QString>{{12320, "~"}} << 14 << "Comma Separated Values" << withoutLast;
    }
    void exportFormats()
    {
        using Changes = QHash<int, QString>;
        QFETCH(Changes, changed);
        QFETCH(int, count);
        QFETCH(QString, fifthText);
        QFETCH(QList<int>, codes);
        const auto formats = CatalogueCaptions::exportFormats(catalogueWith(changed));
        QCOMPARE(formats.size(), count);
        QCOMPARE(formats[4].text, fifthText);
        QList<int> got;
        for (const auto &format : formats)
            got.append(format.code);
        QCOMPARE(got, codes);
    }

    void exportSelection_data()
    {
        QTest::addColumn<bool>("tildeInSlot4");
        QTest::addColumn<std::optional<int>>("saved");
        QTest::addColumn<int>("index");
        // Rich Text File stands at list position 10 once the formats not written are left out.
        QTest::newRow("nothing saved: default slot 14, Rich Text") << false << std::optional<int>() << 10;
        QTest::newRow("saved Rich Text code") << false << std::optional<int>(15) << 10;
        QTest::newRow("saved code keeps its entry when a slot is left out")
            << true << std::optional<int>(15) << 9;
        QTest::newRow("unknown code selects nothing") << false << std::optional<int>(99) << -1;
        QTest::newRow("a code no entry has") << false << std::optional<int>(14) << -1;
        QTest::newRow("a format not written") << false << std::optional<int>(17) << -1;
    }
    void exportSelection()
    {
        QFETCH(bool, tildeInSlot4);
        QFETCH(std::optional<int>, saved);
        QFETCH(int, index);
        const auto catalogue =
            catalogueWith(tildeInSlot4 ? QHash<int, QString>{{12305, "~"}} : QHash<int, QString>{});
        const auto formats = CatalogueCaptions::exportFormats(catalogue);
        QCOMPARE(CatalogueCaptions::exportSelection(formats, saved, catalogue), index);
    }

    void defaultPositionOutsideTheListSelectsNothing()
    {
        const auto catalogue = catalogueWith({{12321, "99"}});
        QCOMPARE(
            CatalogueCaptions::exportSelection(CatalogueCaptions::exportFormats(catalogue), {}, catalogue),
            -1);
    }

    void languageFontExceptions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        QTest::newRow("the form") << "frmVeskExec"
                                  << "Gulim" << 9.0;
        QTest::newRow("start button") << "cmdStartTest"
                                      << "Gulim" << 12.0;
        QTest::newRow("stop button") << "cmdAbortTest"
                                     << "Gulim" << 12.0;
        QTest::newRow("feature box") << "chkConfViewFeature_7"
                                     << "Gulim" << 8.5;
        QTest::newRow("media text") << "txtTestTextMessages"
                                    << "System" << 9.0;
        QTest::newRow("results list keeps its face") << "lvwResults"
                                                     << "" << 9.0;
        QTest::newRow("query example keeps its face") << "lstQueryExample"
                                                      << "" << 9.0;
        QTest::newRow("status bar") << "stbStatus"
                                    << "Gulim" << 9.0;
    }
    void languageFontExceptions()
    {
        QFETCH(QString, control);
        QFETCH(QString, family);
        QFETCH(double, size);
        const auto rules = CatalogueCaptions::languageFontRules(QStringLiteral("Gulim"));
        const auto found = std::find_if(rules.cbegin(), rules.cend(),
                                        [&](const auto &rule) { return rule.control == control; });
        QVERIFY(found != rules.cend());
        QCOMPARE(found->family, family);
        QCOMPARE(found->pointSize, size);
    }
};

QTEST_GUILESS_MAIN(tst_CatalogueCaptions)
#include "tst_CatalogueCaptions.moc"
