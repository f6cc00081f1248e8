#include "ExecGeneral/LinkCommon/LinkControl.h"
#include "ExecGeneral/LinkCommon/LinkDebugLog.h"
#include "SimDirectLink.h"
#include "common/AppError.h"
#include "common/EventWait.h"
#include "tools/testset-sim/SimTestSet.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vesk;

class TestLinkControlRules : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        SimDirectLink::sharedDebugLog().clear();
        SimDirectLink::sharedDebugLog().hide();
    }

    void splitAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("items");

        QTest::newRow("no slots: whole answer") << "1;2,3" << 0 << QStringList{"1;2,3"} << 1;
        QTest::newRow("empty answer, no slots") << "" << 0 << QStringList{"9.91E+37"} << 1;
        QTest::newRow("empty answer, one slot") << "" << 1 << QStringList{"9.91E+37"} << 1;
        QTest::newRow("empty answer, three slots") << "" << 3 << QStringList{"9.91E+37"} << 1;
        QTest::newRow("one slot: semicolons kept") << "1;2" << 1 << QStringList{"1;2"} << 1;
        QTest::newRow("semicolons split too") << "1;2;3" << 3 << QStringList{"1", "2", "3"} << 3;
        QTest::newRow("rest joined in the last slot") << "1,2;3,4" << 2 << QStringList{"1", "2,3,4"} << 2;
        QTest::newRow("fewer fields") << "1,2" << 12 << QStringList{"1", "2"} << 2;
        QTest::newRow("empty fields count") << ",," << 3 << QStringList{"", "", ""} << 3;
    }

    void splitAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(int, slotCount);
        QFETCH(QStringList, fields);
        QFETCH(int, items);
        const LinkControl::Split split = LinkControl::splitAnswer(answer, slotCount);
        QCOMPARE(split.fields, fields);
        QCOMPARE(int(split.itemsReceived), items);
    }

    void outputLine_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("textGap");
        QTest::addColumn<QString>("line");

        QTest::newRow("text, serial") << QVariant(QStringLiteral("ABC")) << false << "CMDABC";
        QTest::newRow("text, bus") << QVariant(QStringLiteral("ABC")) << true << "CMD ABC";
        QTest::newRow("double") << QVariant(850.5) << false << "CMD 850.5";
        QTest::newRow("negative") << QVariant(-10.0) << false << "CMD -10";
        QTest::newRow("small") << QVariant(0.00001) << false << "CMD 1E-05";
        QTest::newRow("15 digits") << QVariant(1.0 / 3.0) << false << "CMD 0.333333333333333";
        QTest::newRow("float") << QVariant(2.5f) << false << "CMD 2.5";
        QTest::newRow("short") << QVariant::fromValue<short>(-3) << false << "CMD -3";
        QTest::newRow("long long") << QVariant::fromValue<qint64>(123456789012) << false
                                   << "CMD 123456789012";
        QTest::newRow("false") << QVariant(false) << false << "CMD 0";
        QTest::newRow("no value number") << QVariant(9.91e37) << false << "CMD";
        QTest::newRow("empty") << QVariant() << false << "CMD";
    }

    void outputLine()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, textGap);
        QFETCH(QString, line);
        const auto built = LinkControl::buildOutputLine(QStringLiteral("CMD"), value, std::nullopt, textGap);
        QVERIFY(built.line.has_value());
        QCOMPARE(*built.line, line);
    }

    void outputLineDoesNotFollowTheLocale()
    {
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const auto built =
            LinkControl::buildOutputLine(QStringLiteral("CMD"), QVariant(1234.5), std::nullopt);
        QLocale::setDefault(previous);
        QCOMPARE(*built.line, QStringLiteral("CMD 1234.5"));
    }

    void trimReply_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<QString>("trimmedAtLineFeed");

        QTest::newRow("plain") << "abc"
                               << "abc"
                               << "abc";
        QTest::newRow("cut at CR") << "abc\rjunk"
                                   << "abc"
                                   << "abc\rjunk";
        QTest::newRow("cut at NUL first") << QStringLiteral("a") + QChar(0) + QStringLiteral("b\r") << "a"
                                          << "a";
        QTest::newRow("cut at LF") << "abc\ndef"
                                   << "abc\ndef"
                                   << "abc";
        QTest::newRow("CR LF") << "abc\r\n"
                               << "abc"
                               << "abc\r";
    }

    void trimReply()
    {
        QFETCH(QString, raw);
        QFETCH(QString, trimmed);
        QFETCH(QString, trimmedAtLineFeed);
        QCOMPARE(LinkControl::TrimReply(raw), trimmed);
        QCOMPARE(LinkControl::TrimReplyAtLineFeed(raw), trimmedAtLineFeed);
    }

    void unsafeLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("unsafe");

        QTest::newRow("plain") << "RFG:FREQ 850.5 MHZ" << false;
        QTest::newRow("balanced quotes") << "CONF:SRL 'INTERNAL';REC \"_sys_int\"" << false;
        QTest::newRow("doubled quote inside") << "DISP:TEXT 'it''s'" << false;
        QTest::newRow("CR") << "A\rB" << true;
        QTest::newRow("LF") << "A\nB" << true;
        QTest::newRow("NUL") << QStringLiteral("A") + QChar(0) << true;
        QTest::newRow("break character") << QStringLiteral("A") + QChar(1) << true;
        QTest::newRow("DEL") << QStringLiteral("A") + QChar(0x7F) << true;
        QTest::newRow("C1 control") << QStringLiteral("A") + QChar(0x85) + QStringLiteral("B") << true;
        QTest::newRow("line separator") << QStringLiteral("DISP X") + QChar(0x2028) << true;
        QTest::newRow("Latin-1 letter")
            << QStringLiteral("UNIT ") + QChar(0xB5) + QStringLiteral("V") << true;
        QTest::newRow("apostrophe inside double quotes") << "DISP:TEXT \"it's\"" << false;
        QTest::newRow("double quote inside single quotes") << "DISP:TEXT '5\" wide'" << false;
        QTest::newRow("open single quote") << "CONF:SRL 'INTERNAL" << true;
        QTest::newRow("open double quote") << "REC \"x" << true;
    }

    void unsafeLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, unsafe);
        QCOMPARE(LinkControl::isUnsafeLine(line), unsafe);
    }

    void numericTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");

        QTest::newRow("whole") << "900" << true;
        QTest::newRow("signed, blanks around") << " +64 " << true;
        QTest::newRow("exponent") << "1.5E+3" << true;
        QTest::newRow("word") << "abc" << false;
        QTest::newRow("empty") << "" << false;
        // A thousands separator would split one list element into two.
        QTest::newRow("thousands separator") << "1,000" << false;
        QTest::newRow("not a number") << "nan" << false;
        QTest::newRow("infinity") << "-inf" << false;
    }

    void numericTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(LinkControl::isNumericText(text), numeric);
    }

    void arrayTexts_data()
    {
        QTest::addColumn<QVariantList>("elements");
        QTest::addColumn<QStringList>("texts"); // empty: refused
        QTest::addColumn<QString>("refusal");

        QTest::newRow("numbers and number texts")
            << QVariantList{850.5, QStringLiteral(" 900 "), 1e9, 7, -0.25}
            << QStringList{"850.5", "900", "1000000000", "7", "-0.25"} << QString();
        QTest::newRow("truth values")
            << QVariantList{true, false} << QStringList{"True", "False"} << QString();
        QTest::newRow("a word stops the list")
            << QVariantList{1, QStringLiteral("abc"), QStringLiteral("def")} << QStringList()
            << "'abc' has to be numeric data. This is OutputArray.";
        QTest::newRow("an Empty element") << QVariantList{1, QVariant()} << QStringList()
                                          << "'' has to be numeric data. This is OutputArray.";
    }
    void arrayTexts()
    {
        QFETCH(QVariantList, elements);
        QFETCH(QStringList, texts);
        QFETCH(QString, refusal);
        QString refused;
        const std::optional<QStringList> built = LinkControl::arrayTexts(elements, refused);
        QCOMPARE(built.has_value(), !texts.isEmpty());
        if (built)
            QCOMPARE(*built, texts);
        QCOMPARE(refused, refusal);
    }

    void outputArrayRefusesAnElementThatWouldSplit()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setTimeoutValue(20);
        QVERIFY(link.OpenPort());
        testSet.clearTranscript();
        QSignalSpy errors(&link, &LinkControl::Error);
        link.OutputArray(QStringLiteral("LIST:FREQ"), {QStringLiteral("1,000"), 5});
        QVERIFY(testSet.received().isEmpty());
        QCOMPARE(errors.value(0).value(0).toString(),
                 QStringLiteral("'1,000' has to be numeric data. This is OutputArray."));
    }

    void newLinkHasItsDefaults()
    {
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        QCOMPARE(link.EnableDebugInfo(), false);
        QCOMPARE(link.TimeoutValue(), 3.0);
        QCOMPARE(int(link.InstrumentAddress()), 14);
        QCOMPARE(int(link.ItemsReceived()), 0);
        QCOMPARE(link.ErrorMessage(), QStringLiteral("0"));
        QCOMPARE(link.StatusRegVal(), 0);
        QCOMPARE(link.PortOpened(), false);
    }

    void callsOnAClosedLinkReportTheFailure()
    {
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        QSignalSpy errors(&link, &LinkControl::Error);
        link.Output(QStringLiteral("*CLS"));
        link.DeviceClear();
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Sending of serial information failed."));
        QCOMPARE(errors.at(1).at(0).toString(), QStringLiteral("Device Clear failed."));
    }

    void debugLinesGoToTheWindowWhenModelessIsAllowed()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setObjectName(QStringLiteral("OmbusLink"));
        link.setTimeoutValue(20);
        QSignalSpy debug(&link, &LinkControl::DebugInfo);
        link.setEnableDebugInfo(true);
        QVERIFY(link.OpenPort());
        QVERIFY(SimDirectLink::sharedDebugLog().isShown());
        link.Output(QStringLiteral("*ESE 10"));
        QVERIFY(SimDirectLink::sharedDebugLog().text().endsWith(QStringLiteral("OmbusLink : *ESE 10\r\n")));
        QCOMPARE(debug.size(), 0);

        link.setEnableDebugInfo(false);
        QVERIFY(!SimDirectLink::sharedDebugLog().isShown());
        // The text stays for the next show.
        QVERIFY(SimDirectLink::sharedDebugLog().text().contains(QStringLiteral("*ESE 10")));
    }

    void debugOffDuringACallHidesTheWindow()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setTimeoutValue(1);
        link.setEnableDebugInfo(true);
        QVERIFY(link.OpenPort());
        QVERIFY(SimDirectLink::sharedDebugLog().isShown());
        testSet.faults().silent = true;
        // The host switches the debug output off from a handler, inside the call.
        connect(&link, &LinkControl::Timeout, &link, [&] { link.setEnableDebugInfo(false); });
        link.Enter(QStringLiteral("*IDN?"));
        QVERIFY(!link.EnableDebugInfo());
        QVERIFY(!SimDirectLink::sharedDebugLog().isShown());
    }

    void debugOnDuringACallShowsTheWindowAndSendsNothing()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setTimeoutValue(20);
        QVERIFY(link.OpenPort());
        QVERIFY(!SimDirectLink::sharedDebugLog().isShown());
        testSet.faults().lateMs = 100;
        testSet.clearTranscript();
        // The host switches the debug output on while the query waits.
        QTimer::singleShot(0, &link, [&] { link.setEnableDebugInfo(true); });
        link.Enter(QStringLiteral("*IDN?"));
        QVERIFY(SimDirectLink::sharedDebugLog().isShown());
        QCOMPARE(testSet.countReceived(QStringLiteral("*CLS")), 0);
    }

    void debugLinesBecomeEventsWithoutModelessWindows()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setObjectName(QStringLiteral("OmbusLink"));
        link.setModelessAllowed(false);
        link.setTimeoutValue(20);
        QVERIFY(link.OpenPort());
        QSignalSpy debug(&link, &LinkControl::DebugInfo);
        link.setEnableDebugInfo(true);
        link.Output(QStringLiteral("*ESE 10"));
        QVERIFY(SimDirectLink::sharedDebugLog().text().isEmpty());
        QVERIFY(!SimDirectLink::sharedDebugLog().isShown());
        QStringList lines;
        for (const auto &arguments : debug)
            lines << arguments.at(0).toString();
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("OmbusLink : *CLS"), QStringLiteral("OmbusLink : *ESE 10")}));
    }

    void timeoutLineIsWrittenEvenWithDebugOff()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setObjectName(QStringLiteral("OmbusLink"));
        link.setModelessAllowed(false);
        QVERIFY(link.OpenPort());
        testSet.faults().silent = true;
        QSignalSpy debug(&link, &LinkControl::DebugInfo);
        link.Enter(QStringLiteral("*IDN?"));
        QCOMPARE(debug.size(), 1);
        QCOMPARE(debug.at(0).at(0).toString(),
                 QStringLiteral("OmbusLink : Timeout from serial query of information."));
    }

    void failedSendIsNotLostInTheDebugCheck()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setModelessAllowed(false);
        link.setEnableDebugInfo(true);
        QSignalSpy errors(&link, &LinkControl::Error);
        // Not opened: the send fails; the check's own query must not hide that.
        link.Output(QStringLiteral("*RST"));
        QVERIFY(!errors.isEmpty());
        QCOMPARE(errors.last().at(0).toString(), QStringLiteral("Sending of serial information failed."));
    }

    void timeoutValueSetDuringTheErrorCheckIsKept()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setModelessAllowed(false);
        link.setTimeoutValue(20);
        QVERIFY(link.OpenPort());
        link.setEnableDebugInfo(true);
        testSet.faults().lateMs = 100;
        // The host sets the time-out while the check waits for "SYST:ERR?".
        QTimer::singleShot(0, &link, [&] { link.setTimeoutValue(7); });
        link.Output(QStringLiteral("*CLS"));
        QCOMPARE(link.TimeoutValue(), 7.0);
    }

    void logIsTrimmedAfterACompletedCheck()
    {
        ScopedTimeScale fast(0.01);
        LinkDebugLog &log = SimDirectLink::sharedDebugLog();
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setTimeoutValue(20);
        QVERIFY(link.OpenPort());
        link.setEnableDebugInfo(true);
        log.clear();
        QString filler;
        for (int i = 0; i < 31000; ++i)
            filler += QChar(u'a' + i % 26);
        log.append(filler);
        const QString before = log.text();
        link.Output(QStringLiteral("*CLS"));
        // Cut after the check, which had added its own line first.
        const QString line = link.DisplayName() + QStringLiteral(" : *CLS\r\n");
        QCOMPARE(log.text(), (before + line).mid(9999));
    }

    void logTrimKeepsShortText()
    {
        LinkDebugLog log(QStringLiteral("w"), QStringLiteral("c"));
        log.append(QString(29998, u'x')); // 30,000 with CR LF
        QVERIFY(!log.trim());
        QCOMPARE(log.text().size(), 30000);
        log.append(QString());
        QVERIFY(log.trim());
        QCOMPARE(log.text().size(), 30002 - 9999);
    }

    void refusedCallDoesNotRecurseThroughItsHandler()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setTimeoutValue(1);
        QVERIFY(link.OpenPort());
        testSet.faults().silent = true;
        int refusals = 0;
        // An Error handler that answers every error with another call.
        connect(&link, &LinkControl::Error, &link, [&] {
            ++refusals;
            link.Output(QStringLiteral("DISP X"));
        });
        connect(&link, &LinkControl::Timeout, &link, [&] { link.Output(QStringLiteral("DISP Y")); });
        link.Enter(QStringLiteral("*IDN?"));
        QCOMPARE(refusals, 1);
    }

    void waitForInterruptNeedsAQuery()
    {
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        QSignalSpy errors(&link, &LinkControl::Error);
        link.WaitForInterrupt(QStringLiteral("*STB"), 64, 5);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(),
                 QStringLiteral("StatusReg does not end with a '?'. This is WaitForInterrupt."));
    }

    void waitForInterruptKeepsLargeStatusValues()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setTimeoutValue(20);
        QVERIFY(link.OpenPort());
        testSet.setAnswer(QStringLiteral("STATus:OPERation:CONDition?"), QStringLiteral("40000"));
        link.WaitForInterrupt(QStringLiteral("STAT:OPER:COND?"), 64, 5);
        QCOMPARE(link.StatusRegVal(), 40000);
    }

    void waitForInterruptEndsQuietlyOnANonNumericStatus()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setTimeoutValue(20);
        QVERIFY(link.OpenPort());
        testSet.setAnswer(QStringLiteral("STATus:OPERation:CONDition?"), QStringLiteral("busy"));
        QSignalSpy timeouts(&link, &LinkControl::Timeout);
        QSignalSpy errors(&link, &LinkControl::Error);
        testSet.clearTranscript();
        link.WaitForInterrupt(QStringLiteral("STAT:OPER:COND?"), 64, 5);
        QCOMPARE(timeouts.size(), 0);
        QCOMPARE(errors.size(), 0);
        QCOMPARE(testSet.received(), (QStringList{QStringLiteral("STAT:OPER:COND?"),
                                                  QStringLiteral("STAT:CALLP:ENAB 0;:STAT:HARD1:ENAB 0"),
                                                  QStringLiteral("STAT:OPER:ENAB 0;*SRE 0;*CLS")}));
    }

    void outputArrayChecksWithTheFirstElementAsGiven()
    {
        ScopedTimeScale fast(0.01);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        link.setObjectName(QStringLiteral("OmbusLink"));
        link.setModelessAllowed(false);
        link.setTimeoutValue(20);
        QVERIFY(link.OpenPort());
        link.setEnableDebugInfo(true);
        testSet.addCommand(QStringLiteral("LIST:FREQuency"),
                           [](const sim::ScpiCommand &) { return sim::SimTestSet::Outcome{}; });
        QSignalSpy debug(&link, &LinkControl::DebugInfo);
        link.OutputArray(QStringLiteral("LIST:FREQ"), {QStringLiteral(" 900 "), 1});
        QCOMPARE(testSet.received().value(testSet.received().size() - 2), QStringLiteral("LIST:FREQ 900,1"));
        QCOMPARE(debug.value(0).value(0).toString(), QStringLiteral("OmbusLink : LIST:FREQ  900 . . ."));
    }

    void outputArrayWithoutElementsIsTheCallersFault()
    {
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        QVERIFY_THROWS_EXCEPTION(AppError, link.OutputArray(QStringLiteral("LIST"), {}));
    }

    void delayLetsEventsRun_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("pauses");
        QTest::addColumn<double>("seconds");
        QTest::newRow("shrunk") << 0.01 << 0.01 << 0.5;
        // Would hold the test for an hour if the pause kept the time-outs' scale.
        QTest::newRow("pauses taken away") << 1.0 << 0.0 << 3600.0;
    }
    void delayLetsEventsRun()
    {
        QFETCH(double, scale);
        QFETCH(double, pauses);
        QFETCH(double, seconds);
        ScopedTimeScale fast(scale, pauses);
        sim::SimTestSet testSet;
        SimDirectLink link(testSet);
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        link.Delay(seconds);
        QVERIFY(ran);
    }
};

QTEST_GUILESS_MAIN(TestLinkControlRules)
#include "tst_LinkControlRules.moc"
