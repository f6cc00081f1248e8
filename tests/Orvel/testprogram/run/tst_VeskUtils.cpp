#include "RunRig.h"

#include "Orvel/testprogram/run/TestAbortError.h"
#include "common/EventWait.h"

#include <QtTest>
#include <limits>

using namespace vesk;
using namespace vesk::test;

// Result recording, the operator's pause after a result, the step parameters
// and the small helpers every step uses.
class tst_VeskUtils : public QObject {
    Q_OBJECT

private slots:
    void init() { EventWait::setTimeScale(0.001); }
    void cleanup() { EventWait::setTimeScale(1.0); }

    void resultRow_data();
    void resultRow();
    void hiddenColumnsAreBlank();
    void pause_data();
    void pause();
    void repeatKeepsTheDiscardedRow();
    void stopDuringThePauseIsNotCounted();
    void findParm_data();
    void findParm();
    void planGlobalsOutliveAGlobalStep();
    void missingParmIsNoValue();
    void titles_data();
    void titles();
    void titleFromResultsInformation();
    void unknownTitleCodeGivesEmptyTitle();
    void abortChecks();
    void helpers();
    void delayWithoutPausesStillLetsEventsRun();
    void like_data();
    void like();
};

void tst_VeskUtils::resultRow_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<QString>("measured");
    QTest::addColumn<QString>("lowerColumn");
    QTest::addColumn<QString>("upperColumn");
    QTest::addColumn<QString>("verdict");

    const double noLower = VeskUtils::NoLowerLimit;
    const double noUpper = VeskUtils::NoUpperLimit;
    const double missing = VeskUtils::NoMeasurementValue;
    QTest::newRow("two decimals") << 57.3412 << 0.0 << 80.0 << "57.34 Units    "
                                  << "0 Units        "
                                  << "80 Units       "
                                  << "Pass";
    QTest::newRow("one decimal kept") << 5.0 << 0.0 << 80.0 << "5.0 Units      "
                                      << "0 Units        "
                                      << "80 Units       "
                                      << "Pass";
    QTest::newRow("half away from zero") << 0.125 << 0.0 << 80.0 << "0.13 Units     "
                                         << "0 Units        "
                                         << "80 Units       "
                                         << "Pass";
    QTest::newRow("limit rounded") << 20.0 << 12.345 << 80.0 << "20.0 Units     "
                                   << "12.35 Units    "
                                   << "80 Units       "
                                   << "Pass";
    QTest::newRow("equal upper passes") << 80.0 << 0.0 << 80.0 << "80.0 Units     "
                                        << "0 Units        "
                                        << "80 Units       "
                                        << "Pass";
    QTest::newRow("equal lower passes") << 0.0 << 0.0 << 80.0 << "0.0 Units      "
                                        << "0 Units        "
                                        << "80 Units       "
                                        << "Pass";
    QTest::newRow("above upper") << 80.001 << 0.0 << 80.0 << "80.0 Units     "
                                 << "0 Units        "
                                 << "80 Units       "
                                 << "FAIL";
    QTest::newRow("no limits") << 1e6 << noLower << noUpper << "1000000.0 Units"
                               << ""
                               << ""
                               << "Pass";
    // The missing-value marker (9.91e37) is wider than the column: only its
    // first fifteen digits show, and no unit.
    QTest::newRow("missing, lower only") << missing << 0.0 << noUpper << "991000000000000"
                                         << "0 Units        "
                                         << ""
                                         << "FAIL";
    QTest::newRow("missing, no limits") << missing << noLower << noUpper << "991000000000000"
                                        << ""
                                        << ""
                                        << "FAIL";
}

void tst_VeskUtils::resultRow()
{
    QFETCH(double, value);
    QFETCH(double, lower);
    QFETCH(double, upper);
    RunRig rig;
    bool passed = false;
    QVERIFY(!rig.utils.LogTestResult(QStringLiteral("TX Power"), value, QStringLiteral("Units"), lower, upper,
                                     QStringLiteral("###0.0#"), passed, true));
    const ResultLine line = rig.state.RunResults.line(0);
    QTEST(line.measured, "measured");
    QTEST(line.lowerLimit, "lowerColumn");
    QTEST(line.upperLimit, "upperColumn");
    QTEST(line.verdict, "verdict");
    QCOMPARE(passed, line.verdict == QLatin1String("Pass"));
    QCOMPARE(rig.widgets.passed(), QStringLiteral("Passed= %1").arg(passed ? 1 : 0));
    QCOMPARE(rig.widgets.failed(), QStringLiteral("Failed= %1").arg(passed ? 0 : 1));
}

void tst_VeskUtils::hiddenColumnsAreBlank()
{
    RunRig rig;
    rig.window.hideLimits = true;
    rig.window.hideMeasured = true;
    bool passed = false;
    rig.utils.LogTestResult(QStringLiteral("TX"), 5, QStringLiteral("Units"), 0, 80,
                            QStringLiteral("###0.0#"), passed, true);
    const ResultLine line = rig.state.RunResults.line(0);
    QCOMPARE(line.measured, QString(15, u' '));
    QCOMPARE(line.lowerLimit, QString(15, u' '));
    QCOMPARE(line.upperLimit, QString(15, u' '));
    QCOMPARE(line.verdict, QStringLiteral("Pass"));
}

void tst_VeskUtils::pause_data()
{
    QTest::addColumn<bool>("singleStep");
    QTest::addColumn<bool>("stopOnFail");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<bool>("repeatAllowed");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<QString>("instruction");

    const QString both =
        QStringLiteral("To repeat previous test, press Repeat.  To procede to next test, press Continue.");
    const QString next = QStringLiteral("To procede to next test, press Continue.");
    QTest::newRow("no options") << false << false << false << true << ""
                                << "";
    QTest::newRow("stop on fail, passed") << false << true << true << true << ""
                                          << "";
    QTest::newRow("stop on fail, failed") << false << true << false << true << "Repeat|Continue" << both;
    QTest::newRow("stop on fail, no repeat") << false << true << false << false << "Continue" << next;
    QTest::newRow("single step, passed") << true << false << true << true << "Continue" << next;
    QTest::newRow("single step, failed") << true << false << false << true << "Repeat|Continue" << both;
}

void tst_VeskUtils::pause()
{
    QFETCH(bool, singleStep);
    QFETCH(bool, stopOnFail);
    QFETCH(bool, passed);
    QFETCH(bool, repeatAllowed);
    QFETCH(QString, captions);
    QFETCH(QString, instruction);
    RunRig rig;
    rig.state.SingleStep = toVbBool(singleStep);
    rig.state.StopOnFail = toVbBool(stopOnFail);
    QVERIFY(!rig.utils.PromptRepeatContinue(repeatAllowed, passed));
    QCOMPARE(rig.keys.shownCaptions.join(u'/'), captions);
    QCOMPARE(rig.instructions.box.history.join(u'/'), instruction);
    QVERIFY(rig.widgets.frame->isHidden());
    QVERIFY(!rig.instructions.box.shown);
}

// The discarded row stays in the list with the line that says so, and the
// counts leave it out.
void tst_VeskUtils::repeatKeepsTheDiscardedRow()
{
    RunRig rig;
    rig.state.StopOnFail = VbTrue;
    rig.keys.script << QStringLiteral("Repeat") << QStringLiteral("Continue");
    const QList<double> values{0.9, 0.5}; // 90 fails, 50 passes
    int next = 0;
    rig.utils.setRandomSource([&] { return values.at(next++); });
    rig.state.setCurrentTestName(QStringLiteral("TX Power"));
    rig.utils.RunSimulatedTestStep();

    QCOMPARE(rig.listLines(),
             (QStringList{"TX Power|90.0 Units     |0 Units        |80 Units       |FAIL|1",
                          "Previous results will be discarded.|||||0",
                          "TX Power|50.0 Units     |0 Units        |80 Units       |Pass|2"}));
    QCOMPARE(rig.state.PassCount, 1);
    QCOMPARE(rig.state.FailCount, 0);
    QCOMPARE(rig.widgets.passed(), QStringLiteral("Passed= 1"));
    QCOMPARE(rig.widgets.failed(), QStringLiteral("Failed= 0"));
    QCOMPARE(rig.widgets.status(), QString());
}

void tst_VeskUtils::stopDuringThePauseIsNotCounted()
{
    RunRig rig;
    rig.state.SingleStep = VbTrue;
    rig.keys.script << QStringLiteral("STOP");
    bool passed = false;
    QVERIFY_THROWS_EXCEPTION(TestAbortError,
                             rig.utils.LogTestResult(QStringLiteral("TX"), 5, QStringLiteral("Units"), 0, 80,
                                                     QStringLiteral("###0.0#"), passed, true));
    QCOMPARE(rig.state.PassCount + rig.state.FailCount, 0);
}

void tst_VeskUtils::findParm_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("value");
    QTest::newRow("anywhere, own step first") << "*Start Chan"
                                              << "own";
    QTest::newRow("prefix") << "Channel"
                            << "384,777";
    QTest::newRow("case ignored") << "channel list"
                                  << "384,777";
    QTest::newRow("global step") << "RF Channel"
                                 << "MS AMPS";
    QTest::newRow("first by code name") << "*Chan"
                                        << "384,777";
}

void tst_VeskUtils::findParm()
{
    QFETCH(QString, code);
    QFETCH(QString, value);
    RunRig rig;
    rig.state.CurrentTestStep = 3;
    rig.state.GlobalParamStep = 0;
    rig.state.ParmQuery.fields = QStringList{"Test Step", "Code Name", "Parm Value"};
    rig.state.ParmQuery.rows = {{0, "Range Start Chan", "global"},
                                {0, "RF Channel Standard", "MS AMPS"},
                                {3, "Channel List", "384,777"},
                                {3, "Range Start Chan", "own"}};
    QCOMPARE(rig.utils.FNFindParm(code).toString(), value);
    QCOMPARE(rig.dialogs.messages(), QStringList());
}

void tst_VeskUtils::planGlobalsOutliveAGlobalStep()
{
    RunRig rig;
    rig.state.CurrentTestStep = 5;
    rig.state.GlobalParamStep = 4;
    rig.state.ParmQuery.fields = QStringList{"Test Step", "Code Name", "Parm Value"};
    rig.state.ParmQuery.rows = {{0, "Cell Power", "-50"},
                                {0, "RF Channel Standard", "MS AMPS"},
                                {4, "Cell Power", "-60"},
                                {5, "Averages", "10"}};
    QCOMPARE(rig.utils.FNFindParm(QStringLiteral("Cell Power")).toString(), QStringLiteral("-60"));
    QCOMPARE(rig.utils.FNFindParm(QStringLiteral("RF Channel")).toString(), QStringLiteral("MS AMPS"));
    QCOMPARE(rig.dialogs.messages(), QStringList());
}

void tst_VeskUtils::missingParmIsNoValue()
{
    RunRig rig;
    QCOMPARE(rig.utils.FNFindParm(QStringLiteral("Start Chan")).toDouble(), VeskUtils::NoMeasurementValue);
    QCOMPARE(rig.dialogs.messages(), QStringList{QStringLiteral("Could not find parm Start Chan")});
    QCOMPARE(rig.dialogs.asked().first().title, QStringLiteral("FNFindParm error"));
}

void tst_VeskUtils::titles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("suffix set off") << "TX Power@Ch 384"
                                    << "TX Power @Ch 384";
    QTest::newRow("indent kept") << "  TX Power"
                                 << "  TX Power";
    QTest::newRow("trailing blanks dropped") << "TX Power   "
                                             << "TX Power";
    QTest::newRow("starts with @") << "@Ch 1"
                                   << " @Ch 1";
}

void tst_VeskUtils::titles()
{
    QFETCH(QString, title);
    RunRig rig;
    QTEST(rig.utils.LookUpTestTitle(VeskUtils::TextBeforeAt(title), VeskUtils::TextFromAt(title)), "shown");
}

void tst_VeskUtils::titleFromResultsInformation()
{
    RunRig rig;
    rig.state.DemoMode = VbFalse;
    rig.state.ResultsInfoDb.execute(
        QStringLiteral("INSERT INTO \"Results Info\" (\"Code Test Title\", \"Test Title\") VALUES (?, ?)"),
        {QStringLiteral("O'Max"), QStringLiteral("Maximum Power")});
    QCOMPARE(rig.utils.LookUpTestTitle(QStringLiteral(" O'Max "), QStringLiteral(" @Ch 1")),
             QStringLiteral(" Maximum Power @Ch 1"));
    QCOMPARE(rig.dialogs.messages(), QStringList());
}

void tst_VeskUtils::unknownTitleCodeGivesEmptyTitle()
{
    RunRig rig;
    rig.state.DemoMode = VbFalse;
    bool passed = false;
    rig.utils.LogTestResult(QStringLiteral("No Such Code"), 5, QStringLiteral("Units"), 0, 80,
                            QStringLiteral("###0.0#"), passed, true);
    QCOMPARE(rig.dialogs.messages(), QStringList{QStringLiteral("No records found with ResultsInfo.mdb")});
    QCOMPARE(rig.state.RunResults.line(0).title, QString());
    QCOMPARE(rig.state.RunResults.line(0).verdict, QStringLiteral("Pass"));
}

void tst_VeskUtils::abortChecks()
{
    RunRig rig;
    rig.utils.CheckAbort();
    rig.state.StopRequested = VbTrue;
    try {
        rig.utils.CheckAbort();
        QFAIL("no abort");
    } catch (const TestAbortError &error) {
        QCOMPARE(error.number(), ErrorNumber::TestAbort);
        QCOMPARE(error.description(), QStringLiteral("Known Test Abort"));
        QCOMPARE(error.source(), QStringLiteral("Vesk"));
    }
    QVERIFY(!fromVbBool(rig.state.TerminatedByError));
    rig.state.StopRequested = VbFalse;
    QVERIFY_THROWS_EXCEPTION(TestAbortError, rig.utils.RaiseAbort());
    QCOMPARE(rig.state.TerminatedByError, VbTrue);
    // A test-set error stops the run at the next check.
    QVERIFY_THROWS_EXCEPTION(TestAbortError, rig.utils.CheckAbort());
}

void tst_VeskUtils::helpers()
{
    QCOMPARE(VeskUtils::Log10(0), VeskUtils::NoMeasurementValue);
    QCOMPARE(VeskUtils::Log10(-5), VeskUtils::NoMeasurementValue);
    QCOMPARE(VeskUtils::Log10(std::numeric_limits<double>::quiet_NaN()), VeskUtils::NoMeasurementValue);
    QCOMPARE(VeskUtils::Log10(1000), 3.0);
    QCOMPARE(VeskUtils::TextFromAt(QStringLiteral("TX Power")), QString());
    QCOMPARE(VeskUtils::TextBeforeAt(QStringLiteral("@Ch 1")), QString());
    QVERIFY(VeskUtils::BitIsSet(0x80000000, 31));
    QVERIFY(!VeskUtils::BitIsSet(5, 1));
    QCOMPARE(VeskUtils::StripNull(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")),
             QStringLiteral("ab"));
    QCOMPARE(VeskUtils::StripNull(QStringLiteral("abc")), QStringLiteral("abc"));
}

void tst_VeskUtils::delayWithoutPausesStillLetsEventsRun()
{
    // Time-outs in real time: the test set's settling pause of an hour would
    // hold the test far beyond its limit if it kept their scale.
    const ScopedTimeScale noPauses(1.0, 0.0);
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    VeskUtils::Delay(3600);
    QVERIFY(ran);
}

void tst_VeskUtils::like_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("inside") << "Change Chan For Range"
                            << "*Change Chan*" << true;
    QTest::newRow("case") << "change chan"
                          << "*Change Chan*" << false;
    QTest::newRow("prefix") << "Channel List"
                            << "Channel*" << true;
    QTest::newRow("not prefix") << "A Channel List"
                                << "Channel*" << false;
    QTest::newRow("one character") << "Ab"
                                   << "A?" << true;
    QTest::newRow("whole") << "Handoff"
                           << "Handoff" << true;
    QTest::newRow("empty pattern") << "x"
                                   << "" << false;
}

void tst_VeskUtils::like()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QTEST(VeskUtils::Like(text, pattern, Qt::CaseSensitive), "matches");
}

QTEST_MAIN(tst_VeskUtils)
#include "tst_VeskUtils.moc"
