#include "Orvel/testprogram/data/MainFormSettings.h"

#include "SettingsFixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace vesk;
using M = MainFormSettings;

// A change to a set of settings, as a table cell.
using Edit = void (*)(M &);
Q_DECLARE_METATYPE(Edit)

namespace {

const M::Context cdma{QStringLiteral("(___) ___-____"), QStringLiteral("(###) ###-####"),
                      QStringLiteral("333,1,2,3")};

QString items(const QStringList &list) { return u'[' + list.join(QStringLiteral("|")) + u']'; }

// Every value as "key=value", so a failed comparison names the key.
QStringList describe(const M &s)
{
    QStringList d;
    auto add = [&d](const char *key, const QString &value) { d << QLatin1String(key) + u'=' + value; };
    auto num = [](double value) { return QString::number(value); };
    add("CurrentTestPlan", s.CurrentTestPlan);
    add("ResultPath", s.ResultPath);
    add("AppDataPath", s.AppDataPath);
    add("PathDataPath", s.PathDataPath);
    add("ResultInfoDataPath", s.ResultInfoDataPath);
    add("FailureCodesDataPath", s.FailureCodesDataPath);
    add("CustFirstName", s.CustFirstName);
    add("CustLastName", s.CustLastName);
    add("PhoneNum", s.PhoneNum);
    add("AltPhoneNum", s.AltPhoneNum);
    add("PhoneModel", s.PhoneModel);
    add("Addr1", s.Addr1);
    add("Addr2", s.Addr2);
    add("City", s.City);
    add("State", s.State);
    add("Zip", s.Zip);
    add("Extension", s.Extension);
    add("Comments", s.Comments);
    add("ContOmbus", num(s.ContOmbus));
    add("ContSerial", num(s.ContSerial));
    add("ContPlinket", num(s.ContPlinket));
    add("OmbusDebug", num(s.OmbusDebug));
    add("InstAddr", num(s.InstAddr));
    add("OmbusPort", num(s.OmbusPort));
    add("SerPort", num(s.SerPort));
    add("SerPortDevice", s.SerPortDevice);
    add("SerBaud", num(s.SerBaud));
    add("SerFlow", num(s.SerFlow));
    for (int i = 0; i < M::FeatureBoxCount; ++i)
        d << QStringLiteral("Extended%1=%2").arg(i).arg(s.Extended[std::size_t(i)]);
    add("KeepAborted", num(s.KeepAborted));
    add("PrintResults", num(s.PrintResults));
    add("PrintSummary", num(s.PrintSummary));
    add("SingleStep", num(s.SingleStep));
    add("StopOnFail", num(s.StopOnFail));
    add("ShowPassFail", num(s.ShowPassFail));
    add("ShowMeasValue", num(s.ShowMeasValue));
    add("ShowLimits", num(s.ShowLimits));
    add("EnableMaxButton", num(s.EnableMaxButton));
    add("PassWordHash", s.PassWordHash);
    add("ReportType1", num(s.ReportType1));
    add("SearchType1", num(s.SearchType1));
    add("ReportType2", num(s.ReportType2));
    add("SearchType2", num(s.SearchType2));
    for (int i = 1; i <= M::QueryFieldCount; ++i)
        d << QStringLiteral("Query%1=%2").arg(i).arg(items(s.Query[std::size_t(i - 1)]));
    add("SearchPhoneNum", s.SearchPhoneNum);
    add("TestToVesk", s.TestToVesk);
    add("FileFormat", s.FileFormat ? num(*s.FileFormat) : QStringLiteral("none"));
    add("DemoMode", num(s.DemoMode));
    add("Store", s.Store);
    add("Operator", s.Operator);
    add("FormLeft", num(s.FormLeft));
    add("FormTop", num(s.FormTop));
    add("FormWidth", num(s.FormWidth));
    add("FormHeight", num(s.FormHeight));
    add("WindowState", num(s.WindowState));
    add("InfoTop", num(s.InfoTop));
    add("InfoLeft", num(s.InfoLeft));
    return d;
}

QStringList numbered(int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("item %1").arg(i);
    return list;
}

} // namespace

class TestMainFormSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::useGermanDesktop(m_locales); }

    // Nothing stored: the serial converter link, address position 15, baud
    // position 3, flow position 2, every feature box ticked, report and
    // search type 1, empty customer fields, empty phone texts, the default
    // frame, demonstration mode.
    void emptyStoreGivesDefaults()
    {
        const test::SettingsFiles files;
        const SettingsStore store(files.files());
        const M s = M::load(store, cdma);
        QCOMPARE(describe(s), describe(M::defaults(cdma)));

        QVERIFY(s.ContSerial && !s.ContOmbus && !s.ContPlinket);
        QCOMPARE(s.InstAddr, qint16(15));
        QCOMPARE(s.OmbusPort, qint16(0));
        QCOMPARE(s.SerPort, qint16(0));
        QCOMPARE(s.SerBaud, qint16(3));
        QCOMPARE(s.SerFlow, qint16(2));
        for (qint16 box : s.Extended)
            QCOMPARE(box, qint16(1));
        for (qint16 box : {s.OmbusDebug, s.KeepAborted, s.PrintResults, s.PrintSummary, s.SingleStep,
                           s.StopOnFail, s.ShowPassFail, s.ShowMeasValue, s.ShowLimits, s.EnableMaxButton})
            QCOMPARE(box, qint16(0));
        QVERIFY(s.ReportType1 && s.SearchType1 && !s.ReportType2 && !s.SearchType2);
        QVERIFY(s.CustFirstName.isEmpty() && s.Comments.isEmpty() && s.State.isEmpty() &&
                s.PassWordHash.isEmpty());
        for (const QStringList &history : s.Query)
            QVERIFY(history.isEmpty());
        for (const QString &phone : {s.PhoneNum, s.AltPhoneNum, s.SearchPhoneNum})
            QCOMPARE(phone, cdma.emptyPhoneText);
        QCOMPARE(s.TestToVesk, cdma.testToVeskDefault);
        QVERIFY(!s.FileFormat);
        QVERIFY(s.DemoMode);
        QVERIFY(s.Store.isEmpty() && s.Operator.isEmpty());
        QCOMPARE(s.FormLeft, 12.0f);
        QCOMPARE(s.FormTop, 72.0f);
        QCOMPARE(s.FormWidth, 11505.0f);
        QCOMPARE(s.FormHeight, 7275.0f);
        QCOMPARE(s.WindowState, qint16(0));
        QCOMPARE(s.InfoTop, 0.0f);
        QCOMPARE(s.InfoLeft, 0.0f);
    }

    // Each row changes the settings before saving; what loads again must be
    // the defaults with the expected change, and every other key untouched.
    void roundTrip_data()
    {
        QTest::addColumn<Edit>("change");
        QTest::addColumn<Edit>("expected");

        auto row = [](const char *name, Edit change, Edit expected) {
            QTest::newRow(name) << change << expected;
        };
        auto same = [](const char *name, Edit change) { QTest::newRow(name) << change << change; };

        same("database paths", [](M &s) {
            s.ResultPath = QStringLiteral("/opt/Station/Results/results.mdb");
            s.AppDataPath = QStringLiteral("/opt/Station/TestData/Orvel.mdb");
            s.PathDataPath = QStringLiteral("/opt/Station/TestData/pathloss.mdb");
            s.ResultInfoDataPath = QStringLiteral("/opt/Station/Results/ResultsInfo.mdb");
            s.FailureCodesDataPath = QString::fromUtf8("/home/müller/Failure Codes.mdb");
        });
        row(
            "texts saved trimmed",
            [](M &s) {
                s.CurrentTestPlan = QStringLiteral("  CDMA Full Test         ");
                s.CustFirstName = QStringLiteral(" Ann ");
                s.CustLastName = QStringLiteral("Lee  ");
                s.PhoneModel = QStringLiteral("\tStarTac 7860 ");
                s.Addr1 = QStringLiteral(" 1 Main St ");
                s.Addr2 = QStringLiteral(" Apt 2");
                s.City = QStringLiteral("Springfield ");
                s.Zip = QStringLiteral(" 12345 ");
                s.Extension = QStringLiteral(" 12 ");
                s.Comments = QStringLiteral("  drops calls, see note  ");
            },
            [](M &s) {
                s.CurrentTestPlan = QStringLiteral("CDMA Full Test");
                s.CustFirstName = QStringLiteral("Ann");
                s.CustLastName = QStringLiteral("Lee");
                s.PhoneModel = QStringLiteral("StarTac 7860");
                s.Addr1 = QStringLiteral("1 Main St");
                s.Addr2 = QStringLiteral("Apt 2");
                s.City = QStringLiteral("Springfield");
                s.Zip = QStringLiteral("12345");
                s.Extension = QStringLiteral("12");
                s.Comments = QStringLiteral("drops calls, see note");
            });
        row(
            "blank text reads as its default", [](M &s) { s.CurrentTestPlan = QStringLiteral("   "); },
            [](M &) {});
        same("2,000-character comment",
             [](M &s) { s.Comments = QStringLiteral("a;b=c,\"d\"~").repeated(200); });
        same("phone texts that fit the mask", [](M &s) {
            s.PhoneNum = QStringLiteral("(555) 123-4567");
            s.AltPhoneNum = QStringLiteral("(555) 12_-____");
            s.SearchPhoneNum = QStringLiteral("(800) 555-0000");
        });
        row(
            "empty phone text reads as the empty phone text", [](M &s) { s.PhoneNum.clear(); }, [](M &) {});
        same("no state chosen", [](M &s) { s.State.clear(); });
        same("a chosen state", [](M &s) { s.State = QStringLiteral("NY"); });
        same("a state typed by the operator", [](M &s) { s.State = QStringLiteral("Baja California"); });
        row(
            "state saved trimmed", [](M &s) { s.State = QStringLiteral(" NY "); },
            [](M &s) { s.State = QStringLiteral("NY"); });
        same("link options", [](M &s) {
            s.ContOmbus = true;
            s.ContSerial = false;
            s.ContPlinket = true;
        });
        same("list positions at their ends", [](M &s) {
            s.InstAddr = 32;
            s.OmbusPort = 5;
            s.SerPort = 4;
            s.SerBaud = 0;
            s.SerFlow = 3;
        });
        // The serial-port list is as long as the machine's ports.
        same("serial port beyond the fifth, with its device", [](M &s) {
            s.SerPort = 11;
            s.SerPortDevice = QStringLiteral("/dev/ttyUSB7");
        });
        same("feature boxes clear, ticked, grey", [](M &s) {
            for (int i = 0; i < M::FeatureBoxCount; ++i)
                s.Extended[std::size_t(i)] = qint16(i % 3);
        });
        same("check boxes", [](M &s) {
            s.OmbusDebug = 1;
            s.KeepAborted = 1;
            s.PrintResults = 2;
            s.PrintSummary = 1;
            s.SingleStep = 1;
            s.StopOnFail = 1;
            s.ShowPassFail = 1;
            s.ShowMeasValue = 1;
            s.ShowLimits = 2;
            s.EnableMaxButton = 1;
        });
        same("password hash kept as it stands",
             [](M &s) { s.PassWordHash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"); });
        same("report and search types", [](M &s) {
            s.ReportType1 = false;
            s.SearchType1 = false;
            s.ReportType2 = true;
            s.SearchType2 = true;
        });
        same("query histories empty, one, many", [](M &s) {
            s.Query[0] = {QStringLiteral("Ann")};
            s.Query[1] = numbered(3);
            s.Query[16] = {QStringLiteral("last field")};
        });
        same("query history of 12 keeps 12", [](M &s) { s.Query[2] = numbered(12); });
        row(
            "state query field never written", [](M &s) { s.Query[M::StateQueryField - 1] = numbered(2); },
            [](M &) {});
        same("channel values with their commas",
             [](M &s) { s.TestToVesk = QStringLiteral("1013, 384,1,4"); });
        row(
            "no channel values reads as the defaults", [](M &s) { s.TestToVesk.clear(); }, [](M &) {});
        same("export format by its code", [](M &s) { s.FileFormat = 15; });
        same("export format code 0", [](M &s) { s.FileFormat = 0; });
        row(
            "demonstration mode is never written", [](M &s) { s.DemoMode = false; }, [](M &) {});
        same("store and operator kept as they stand", [](M &s) {
            s.Store = QStringLiteral(" Shop 7 ");
            s.Operator = QString::fromUtf8("Jörg ");
        });
        same("normal window keeps its place", [](M &s) {
            s.FormLeft = -120.5f;
            s.FormTop = 0.1f;
            s.FormWidth = 15360;
            s.FormHeight = 11520.25f;
            s.InfoTop = 1440;
            s.InfoLeft = 2880.5f;
        });
        row(
            "maximised window writes the default place",
            [](M &s) {
                s.FormLeft = -60;
                s.FormTop = -60;
                s.FormWidth = 19320;
                s.FormHeight = 12000;
                s.WindowState = 2;
                s.InfoTop = 300;
            },
            [](M &s) {
                s.WindowState = 2;
                s.InfoTop = 300;
            });
        row(
            "minimised window writes the default place",
            [](M &s) {
                s.FormLeft = 500;
                s.WindowState = 1;
            },
            [](M &s) { s.WindowState = 1; });
    }
    void roundTrip()
    {
        QFETCH(Edit, change);
        QFETCH(Edit, expected);
        const test::SettingsFiles files;
        M saved = M::defaults(cdma);
        change(saved);
        {
            SettingsStore store(files.files());
            QVERIFY(saved.save(store));
        }
        M wanted = M::defaults(cdma);
        expected(wanted);
        const SettingsStore store(files.files());
        QCOMPARE(describe(M::load(store, cdma)), describe(wanted));
    }

    void listTexts_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList() << "~";
        QTest::newRow("one") << QStringList{"a"} << "~a~";
        QTest::newRow("two") << QStringList{"a", "b"} << "~a~b~";
        QTest::newRow("empty item") << QStringList{""} << "~~";
        QTest::newRow("empty between") << QStringList{"a", "", "b"} << "~a~~b~";
    }
    void listTexts()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QCOMPARE(M::JoinList(items), text);
        QCOMPARE(M::SplitList(text), std::optional<QStringList>(items));
    }

    // Values a hand edit or another program may leave: each bad one falls
    // back to its default with a warning, and the keys after it still load.
    void storedByHand_data()
    {
        QTest::addColumn<QByteArray>("machine");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<Edit>("expected");
        QTest::addColumn<QString>("warning");

        auto row = [](const char *name, const char *machine, const char *user, Edit expected,
                      const char *warning) {
            QTest::newRow(name) << QByteArray(machine) << QByteArray(user) << expected
                                << QString::fromUtf8(warning);
        };
        row(
            "demo mode off", "DemoMode=False", "", [](M &s) { s.DemoMode = false; }, "");
        row(
            "demo mode off as 0", "DemoMode=0", "", [](M &s) { s.DemoMode = false; }, "");
        row(
            "demo mode unreadable stays on", "DemoMode=off", "", [](M &) {}, "DemoMode");
        row(
            "phone text that does not fit the mask", "PhoneNum=5551234\nZip=12345", "",
            [](M &s) { s.Zip = QStringLiteral("12345"); }, "PhoneNum");
        row(
            "search phone text of another mask", "SearchPhoneNum=_______________", "", [](M &) {},
            "SearchPhoneNum");
        row(
            "address position not in the list", "InstAddr=33\nSerBaud=1", "", [](M &s) { s.SerBaud = 1; },
            "InstAddr");
        row(
            "list position with letters", "SerFlow=RTS", "", [](M &) {}, "SerFlow");
        row(
            "check box beyond grey", "Extended4=3\nExtended5=0", "", [](M &s) { s.Extended[5] = 0; },
            "Extended4");
        row(
            "option box with a word", "ContPlinket=Ja\nContSerial=False", "",
            [](M &s) { s.ContSerial = false; }, "ContPlinket");
        row(
            "list text without its tildes", "State=NY~WA", "", [](M &) {}, "State");
        // An older version kept the first entries of the state list, not the choice.
        row(
            "a list of states chooses none", "State=~AL~AK~AZ~", "", [](M &) {}, "");
        row(
            "one state in a list text", "State=~WA~", "", [](M &s) { s.State = QStringLiteral("WA"); }, "");
        row(
            "query list with blanks around", "Query3=\"  ~a~b~  \"", "",
            [](M &s) {
                s.Query[2] = {QStringLiteral("a"), QStringLiteral("b")};
            },
            "");
        row(
            "channel values without commas", "TestToVesk=1013", "", [](M &) {}, "TestToVesk");
        row(
            "channel values unquoted", "TestToVesk=1013,384,1,4", "",
            [](M &s) { s.TestToVesk = QStringLiteral("1013,384,1,4"); }, "");
        row(
            "channel values short of one", "TestToVesk=1013,384,1", "", [](M &) {}, "TestToVesk");
        row(
            "export format not a code", "FileFormat=RTF", "", [](M &) {}, "FileFormat");
        row(
            "window size with a decimal comma", "", "FormWidth=\"11505,5\"\nFormHeight=7000",
            [](M &s) { s.FormHeight = 7000; }, "FormWidth");
        row(
            "window state beyond maximised", "", "WindowState=3", [](M &) {}, "WindowState");
    }
    void storedByHand()
    {
        QFETCH(QByteArray, machine);
        QFETCH(QByteArray, user);
        QFETCH(Edit, expected);
        QFETCH(QString, warning);
        const test::SettingsFiles files;
        test::SettingsFiles::write(files.machinePath(), "[Exec]\n" + machine + "\n");
        test::SettingsFiles::write(files.userPath(), "[Exec]\n" + user + "\n");
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Setting \\[Exec\\] %1 ").arg(warning)));
        const SettingsStore store(files.files());
        M wanted = M::defaults(cdma);
        expected(wanted);
        QCOMPARE(describe(M::load(store, cdma)), describe(wanted));
    }

    void failedSaveReported()
    {
        const test::BlockedSettingsFiles files;
        SettingsStore store(files.files());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not saved")));
        QVERIFY(!M::defaults(cdma).save(store));
        QVERIFY(store.lastProblem().contains(files.blockedPath()));
    }

private:
    QTemporaryDir m_locales;
};

QTEST_GUILESS_MAIN(TestMainFormSettings)
#include "tst_MainFormSettings.moc"
