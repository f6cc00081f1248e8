/*
 * Sets the test set up at the start of a run and keeps its channel in step during the run.
 * InitializeTestSet either hands demo mode to the demo object or, for a live plan, identifies the
 * set, ends any call, resets it or recalls its saved state, sends the global and cell state, runs
 * TestSetCalibration and sets the RF port mode. The shared RunState and TestSetState carry the
 * serial, model flags, calibration flags, MIN and channel between runs, and the path-loss object
 * owned here is placed in RunState when none is set. SelectChannelStandard moves the set, its
 * offsets and the channel header when the current channel changes.
 */
#include "TestSetControl.h"

#include "OmbusControl.h"
#include "PrintInfo.h"
#include "RunState.h"
#include "TestSetState.h"
#include "VeskUtils.h"

#include "Orvel/TestInterface/TestInterface.h"
#include "common/Dialogs.h"
#include "common/EventWait.h"
#include "common/NumberText.h"
#include "signalling/MinCode.h"

#include <QElapsedTimer>
#include <cmath>

namespace vesk {

namespace {
constexpr int TextLanguageCode = 10011;
constexpr int TextHardwareDoesNotSupport = 13333;
constexpr int TextReconfigure = 13334;
constexpr int TextChangeStandard = 13335;
constexpr int TextIdentityInvalid = 13346;
constexpr int TextOptionsInvalid = 13347;
constexpr int TextSystemInitialization = 13350;
constexpr int TextRecallingState = 13351;
constexpr int TextNotConfigured = 13352;
constexpr int TextInitializingVariables = 13353;
constexpr int TextGettingPhoneNumber = 13354;
constexpr int TextEnterAreaCode = 13355;
constexpr int TextEnterPrefix = 13356;
constexpr int TextEnterSuffix = 13357;
constexpr int TextInitializingGlobalState = 13358;
constexpr int TextInitializingCdmaState = 13359;
constexpr int TextNampsNotSupported = 13360;
constexpr int TextBadProtocol = 13361;
constexpr int TextBadRateSet = 13362;
constexpr int TextTestingAborted = 13407;
constexpr int TextCallStillConnected = 13466;
constexpr int TextInitializationDone = 15010;

constexpr qint32 ConnectedBit = 3;
constexpr qint16 PowerOnBit = 7;
constexpr qint16 RecallFailedBit = 4;
constexpr qint64 CallDropPatienceMs = 5000;
constexpr int KoreanLanguage = 1042;
const QString PcsInterfaceUnit = QStringLiteral("63019");

const QStringList ChannelStandards = {QStringLiteral("MS AMPS"), QStringLiteral("US PCS"),
                                      QStringLiteral("Kor PCS P0"), QStringLiteral("Kor PCS P1"),
                                      QStringLiteral("Japan CDMA")};
const QStringList CalibrationBands = {QStringLiteral("None"),       QStringLiteral("All Bands"),
                                      QStringLiteral("PCS Bands"),  QStringLiteral("MS AMPS"),
                                      QStringLiteral("US PCS"),     QStringLiteral("Kor PCS P0"),
                                      QStringLiteral("Kor PCS P1"), QStringLiteral("Japan CDMA")};
const QStringList TimeOffsets = {QStringLiteral("Normal"), QStringLiteral("-5 us"), QStringLiteral("-10 us")};

// The protocol parameter, the answer the test set gives for it and the name it is set by.
struct Protocol {
    const char *parameter;
    const char *answer;
    const char *name;
};
constexpr Protocol Protocols[] = {
    {"IS-95", "IS-95", "IS-95"},          {"IS-95A", "IS-95A", "IS-95A"},
    {"TSB-74", "TSB-74", "TSB-74"},       {"J-STD-008", "J-STD-008", "J-STD-008"},
    {"Korean PCS", "KOR PCS", "Kor PCS"}, {"ARIB T-53", "ARIB T53", "ARIB T53"},
};

// The global instrument state every model gets, in order.
constexpr const char *CommonGlobalState[] = {
    "MEAS:AFR:ACL:STATE OFF",
    "MEAS:AFR:FM:STATE OFF;:MEAS:AFR:FREQ:STATE OFF",
    "MEAS:AFR:SINAD:STATE OFF;:MEAS:RFR:FREQ:ERR:STATE OFF",
    "DEC:LEV:FM 14 KHZ;:RFAN:SQU 'FIXED';:AFG1:FM 0 KHZ",
    "RFAN:IFBW '230 KHZ'",
    "CDMA:MOBILE:FER:REP:BY:ERR:STAT 'OFF'",
    "CDMA:MOBILE:FER:REP:BY:FRAM:STAT 'OFF'",
    "CDMA:CALL:TRAF:DATA:MODE 'SVC OPT 2';RATE 'FULL'",
    "CDMA:CELL:ASEC:BWP -50dBm;PIL -7dB;SYNC -16dB;PAG -12dB;TRAF -15.6dB",
    "CDMA:CELL:ASEC:STAT ON",
    "CDMA:CELL:CONF:PAGE:RATE 'Half';:CDMA:CELL:CONF:INIT:POW 0",
    "CDMA:CELL:CONF:NOM:POW 0;:CDMA:CELL:CONF:STEP:POW 1",
    "MEAS:CDM:AVGP:STAT OFF;:MEAS:CDM:CHAN:STAT OFF",
    "MEAS:CDM:FER:STAT OFF;:MEAS:CDM:RHO:STAT OFF",
    "MEAS:CDM:CAR:FEED:STAT OFF;:MEAS:CDM:AMPL:ERR:STAT OFF",
    "MEAS:CDM:FREQ:ERR:STAT OFF;:MEAS:CDM:PHAS:ERR:STAT OFF",
    "MEAS:CDM:TIME:OFFS:STAT OFF",
    "CDMA:CELL:CONF:PUR 'Off';TREG:MODE 'Off'",
};

qint32 toLong(double value) { return qint32(std::lround(std::clamp(value, -2147483648.0, 2147483647.0))); }

// True for an empty list, or for one whose every field is blank after trimming.
bool noFields(const QStringList &fields)
{
    for (const QString &field : fields)
        if (!field.trimmed().isEmpty())
            return false;
    return true;
}
} // namespace

TestSetControl::TestSetControl(RunState &state, TestSetState &testSet, VeskUtils &utils, OmbusControl &link,
                               Dialogs &dialogs, SaveCalibration saveCalibration)
    : m_state(state), m_testSet(testSet), m_utils(utils), m_link(link), m_dialogs(dialogs),
      m_saveCalibration(std::move(saveCalibration)), m_utilities(state, testSet, utils, link, dialogs),
      m_calibration(state, testSet, utils, link, dialogs, m_utilities),
      m_demo(state, utils, [this] { return m_state.TestFrame ? m_state.TestFrame->AnalogCntChan() : 0; }),
      m_pathLoss([&state](int id) { return state.Catalogue(id); })
{
    // The owned path-loss object goes into RunState only when none is there, and the destructor
    // removes it only while it is still the one in place, so a path-loss object set from outside
    // is kept.
    if (!m_state.PathLoss)
        m_state.PathLoss = &m_pathLoss;
}

TestSetControl::~TestSetControl()
{
    if (m_state.PathLoss == &m_pathLoss)
        m_state.PathLoss = nullptr;
}

void TestSetControl::setClock(TestSetCalibration::Clock clock) { m_calibration.setClock(std::move(clock)); }

QString TestSetControl::parm(const QString &code) { return m_utils.findParmText(code); }

qint32 TestSetControl::parmLong(const QString &code) { return toLong(num::Val(parm(code))); }

QString TestSetControl::listedParm(const QString &code, const QStringList &allowed)
{
    const QString value = parm(code);
    // The value must match one of the allowed texts exactly. For example, RF Channel Standard 'US
    // PCS' gives the message RF Channel Standard 'US  PCS'. followed by the testing-aborted text.
    if (!allowed.contains(value))
        m_utilities.abortWith(code + QStringLiteral(" '") + value + QStringLiteral("'. ") +
                              m_state.Text(TextTestingAborted));
    return value;
}

// ---------------------------------------------------------------- the run's set-up

void TestSetControl::InitializeTestSet(const QString &firstTestName, int unitCount, int firstTestId)
{
    // Forgetting the channel on the test set makes the next SelectChannelStandard send the current
    // channel, since an empty value differs from every channel.
    m_testSet.ChannelOnTestSet.reset();
    if (fromVbBool(m_state.DemoMode)) {
        m_demo.InitializeTestSet(firstTestName, unitCount, firstTestId);
        // Demo mode still selects the standard on a plan's first step, so the path loss and the
        // channel header follow the demo channel.
        if (fromVbBool(m_state.FirstStep) && !m_utils.isGenericFailureOnly(firstTestName, unitCount)) {
            QString name = firstTestName;
            SelectChannelStandard(name);
        }
        return;
    }
    m_state.StatusTitle.Clear();
    // A plan of the generic failure test alone sends nothing (its link is not open).
    if (m_utils.isGenericFailureOnly(firstTestName, unitCount))
        return;
    // The path loss is loaded for the current phone model before the instrument set-up, which
    // reads it in setUpCell and SetRfPortMode; its result lines go to the run results.
    m_state.PathLoss->Initialize(m_state.PathLossDb, m_state.CurrentPhoneModel,
                                 [this](const QString &line) { m_state.RunResults.Add(line); });
    initializeInstrument(firstTestName, firstTestId);
}

void TestSetControl::initializeInstrument(const QString &firstTestName, int firstTestId)
{
    m_state.StatusTitle.Title(m_state.Text(TextSystemInitialization));
    // The identity query comes first because it supplies the model for checkModel and the serial
    // that resetOrRecall compares with the stored one.
    QString newSerial;
    QueryTestSetIdentity(newSerial);
    m_link.SendCommand(QStringLiteral("CONF:SRL 'INTERNAL'"));
    // Any call is ended and must drop before the set is reset or its state recalled.
    m_link.SendCommand(QStringLiteral("CDMA:CALL:END"));
    waitForCallToDrop();
    resetOrRecall(newSerial);
    // checkModel runs after the reset or recall, and its flags decide the global state, the cell
    // commands and the calibrations below.
    checkModel();

    m_state.StatusTitle.Title(m_state.Text(TextInitializingVariables));
    ResetTestGlobals();
    m_state.StatusTitle.Title(m_state.Text(TextGettingPhoneNumber));
    enterMin(firstTestId);

    m_link.SendCommand(QStringLiteral("CDMA:MOB:DAT '*Clr All*'"));
    m_utilities.SetFastTrigger();
    if (m_testSet.TestSetIs5183)
        m_link.SendCommand(QStringLiteral("CONF:MEAS:IND 'OFF'"));
    // The global state is sent only when FastSetup is clear; sendGlobalState saves it in the
    // instrument, and FastSetup then stays set until resetTestSet clears it.
    if (!m_testSet.FastSetup) {
        m_state.StatusTitle.Title(m_state.Text(TextInitializingGlobalState));
        m_link.SelectDisplay(QStringLiteral("CCNT"));
        sendGlobalState();
        m_testSet.FastSetup = true;
    }
    m_state.StatusTitle.Title(m_state.Text(TextInitializingCdmaState));
    setUpCell();
    m_calibration.CalibrateTestSet();
    m_calibration.SetRfPortMode();

    m_link.SendCommand(QStringLiteral("*CLS"));
    if (m_state.RunInfo)
        m_state.RunInfo->CloseInfo();
    // The serial reaches RunState untrimmed and TestSetState trimmed, and only after every step
    // has passed; the calibration save callback runs after that.
    m_state.TestSetSerial = newSerial;
    m_testSet.TestSetSerial = newSerial.trimmed();
    if (m_saveCalibration)
        m_saveCalibration();
    if (fromVbBool(m_state.FirstStep)) {
        QString name = firstTestName;
        SelectChannelStandard(name);
    }
    m_state.StatusTitle.Title(QStringLiteral(" "));
    // Only the exact text Yes pauses after set-up.
    if (parm(QStringLiteral("Pause After Initialization")) == QLatin1String("Yes"))
        m_dialogs.messageBox(m_state.Text(TextInitializationDone), QString());
}

void TestSetControl::waitForCallToDrop()
{
    QElapsedTimer waited;
    waited.start();
    std::optional<bool> connected;
    // Polls every 0.2 seconds, for up to 5 seconds as scaled by EventWait::scaled, until the
    // connected bit of the CDMA status clears.
    do {
        VeskUtils::Delay(0.2);
        connected = m_utilities.PollCdmaStatus(ConnectedBit, true, true);
        // A test set that does not answer has not said the call dropped.
        if (!connected)
            m_utils.RaiseAbort();
    } while (*connected && !waited.hasExpired(EventWait::scaled(CallDropPatienceMs)));
    if (*connected)
        m_utilities.abortWith(m_state.Text(TextCallStillConnected));
}

void TestSetControl::resetTestSet()
{
    // The reset is followed by a 2-second wait before any further command.
    m_link.SendCommand(QStringLiteral("*RST"));
    VeskUtils::Delay(2);
    // The stored global state is gone from the instrument's working state:
    // the next set-up must send it again.
    m_testSet.FastSetup = false;
    // Leaves the event-status enable register at a value other than the 0 a
    // power-on gives it (see resetOrRecall).
    m_link.SendCommand(QStringLiteral("*ESE 128"));
}

void TestSetControl::clearCalibrations()
{
    // Clears all four calibration flags, FilterCal included.
    m_testSet.AnalogZero = m_testSet.FilterCal = m_testSet.RFGenCal = m_testSet.ChannelPowerCal = false;
}

bool TestSetControl::switchedOnSinceLastSetUp()
{
    // Opening the link sends *CLS, which clears the power-on bit of the event
    // status register before this can read it. A power-on also clears the
    // event-status enable register, which *CLS leaves alone, and every set-up
    // leaves it set: 0 there means the set was switched off and on.
    double enabled = 0;
    m_link.ReadMeasurement(QStringLiteral("*ESE?"), enabled, 20, 1.0);
    // *ESE is set back to 128 straight after it is read, so the next set-up finds it non-zero
    // unless the set is switched off in between.
    m_link.SendCommand(QStringLiteral("*ESE 128"));
    double events = 0;
    m_link.ReadMeasurement(QStringLiteral("*ESR?"), events, 20, 1.0);
    // A register not read may hide a power-on: set up from scratch.
    const std::optional<qint32> enable = TestSetUtilities::registerValue(enabled);
    const std::optional<qint32> status = TestSetUtilities::registerValue(events);
    return !enable || *enable == 0 || !status || VeskUtils::BitIsSet(*status, PowerOnBit);
}

void TestSetControl::resetOrRecall(const QString &newSerial)
{
    const QString serial = newSerial.trimmed();
    // Serials are compared trimmed, so padding in the identity answer does not count as another
    // set.
    const bool sameTestSet = serial == m_testSet.TestSetSerial.trimmed();
    // Another set clears all calibration flags and resets. The same set without FastSetup resets
    // but keeps its calibrations. The same set switched off and on clears them and resets.
    // Otherwise the saved state is recalled, and a failed recall resets.
    if (!sameTestSet || !m_testSet.FastSetup) {
        if (!sameTestSet) {
            // The flags now belong to this set, and so does the serial stored
            // with them: a set-up that ends early must not leave another set's
            // serial beside this set's calibrations.
            clearCalibrations();
            m_testSet.TestSetSerial = serial;
        }
        resetTestSet();
        return;
    }
    // Expiry clears three flags but not FilterCal, so the 6 kHz filter values outlive the
    // calibration time.
    if (m_calibration.calibrationExpired())
        m_testSet.AnalogZero = m_testSet.RFGenCal = m_testSet.ChannelPowerCal = false;

    if (switchedOnSinceLastSetUp()) {
        clearCalibrations();
        resetTestSet();
        return;
    }
    double events = 0;
    m_state.StatusTitle.Title(m_state.Text(TextRecallingState));
    m_link.SendCommand(QStringLiteral("*CLS"));
    // Bit 4 is enabled before the recall and read back from *ESR? after it. A set bit or an
    // unreadable register counts as a failed recall, and the set is reset.
    m_link.SendCommand(QStringLiteral("*ESE 16"));
    m_link.SendCommand(QStringLiteral("REC '_sys_int'"));
    m_link.ReadMeasurement(QStringLiteral("*ESR?"), events, 20, 1.0);
    const std::optional<qint32> status = TestSetUtilities::registerValue(events);
    if (!status || VeskUtils::BitIsSet(*status, RecallFailedBit)) {
        m_state.StatusTitle.Title(m_state.Text(TextSystemInitialization));
        resetTestSet();
    }
}

void TestSetControl::checkModel()
{
    const QString &model = m_state.TestSetModel;
    // The model text must contain 5183 or 7361. For example, a model containing 7361E also sets
    // TestSetIs7361E, while a plain 7361 leaves both model flags clear.
    if (!model.contains(QLatin1String("5183")) && !model.contains(QLatin1String("7361")))
        m_utilities.abortWith(m_state.Text(TextNotConfigured));
    m_testSet.TestSetIs7361E = model.contains(QLatin1String("7361E"));
    m_testSet.TestSetIs5183 = model.contains(QLatin1String("5183"));
    // Both model flags must be set before QueryTestSetOptions runs, because it picks the option
    // fields by them.
    m_testSet.HasPcsInterface = QueryTestSetOptions().contains(PcsInterfaceUnit);
}

// ---------------------------------------------------------------- the phone's MIN

void TestSetControl::enterMin(int firstTestId)
{
    const QString how = parm(QStringLiteral("Call Processing Analog How Phone Number is Entered"));
    double number = num::Val(parm(QStringLiteral("Call Processing Analog Phone Number")));
    // A number below 0, or from 100000000000 up, is taken as 0.
    if (number < 0 || number >= 100000000000.0)
        number = 0;
    const QString from = parm(QStringLiteral("Call Processing Analog Get MIN From Where?"));
    const bool needMin = !QList<int>{4, 24, 25, 33, 34}.contains(firstTestId);
    // The MIN counts as unknown when it has no 0 digit, for example the all-ones MIN that
    // ResetTestGlobals puts in place of an empty one.
    const bool minUnknown = !m_testSet.MIN.contains(u'0');
    const bool allZeros = from == QLatin1String("Use All Zeros");

    if (allZeros)
        m_testSet.MIN = QString(CalibrationSettings::MinLength, u'0');
    if (how == QLatin1String("Entered Thru Parameter") &&
        (from == QLatin1String("Phone Number") || (from == QLatin1String("RECC") && minUnknown && needMin))) {
        const qint64 area = qint64(std::floor(number / 10000000)) % 1000;
        const qint64 exchange = qint64(std::floor((number - double(area) * 10000000) / 10000));
        const qint64 line = qint64(number - double(area) * 10000000 - double(exchange) * 10000);
        m_testSet.MIN = FormatMin2(qint32(area)) + FormatMin1(qint32(exchange), qint32(line));
    }
    // The operator is asked only when the MIN source is not all zeros, the first test needs a MIN,
    // and the setting is Always Ask For, or If Needed with the MIN unknown.
    if (allZeros || !needMin ||
        !(how == QLatin1String("Always Ask For") || (how == QLatin1String("If Needed") && minUnknown)))
        return;

    QString areaText;
    qint32 area = askNumber(TextEnterAreaCode, QStringLiteral("0"), 999, &areaText);
    qint32 exchange = 0;
    const bool korean = m_state.Text(TextLanguageCode).trimmed() == QString::number(KoreanLanguage);
    // An empty answer or cont gives the prefix 456, and a prefix outside 0 to 999 asks again.
    for (;;) {
        const QString text = askAfterBeep(TextEnterPrefix);
        // A Korean prefix may carry the area code's last digit in front.
        if (korean && text.size() == 4) {
            area = toLong(num::Val(QString::number(area) + text.at(0)));
            exchange = toLong(num::Val(text.mid(1)));
            break;
        }
        exchange = (text.isEmpty() || text == QLatin1String("cont")) ? 456 : toLong(num::Val(text));
        if (exchange >= 0 && exchange <= 999)
            break;
    }
    // An empty answer or cont gives the suffix 7890; a negative value or one above 9999 asks
    // again.
    const qint32 line = askNumber(TextEnterSuffix, QStringLiteral("7890"), 9999);
    m_testSet.MIN = FormatMin2(area) + FormatMin1(exchange, line);
}

QString TestSetControl::askAfterBeep(int promptId)
{
    m_dialogs.beep();
    return m_dialogs.inputBox(m_state.Text(promptId), QString()).value_or(QString());
}

// Repeats the prompt, each time after a beep, until the answer is between 0 and highest. An empty
// answer or cont uses the fallback, and a cancelled input box counts as empty.
qint32 TestSetControl::askNumber(int promptId, const QString &fallback, qint32 highest, QString *answerText)
{
    for (;;) {
        QString text = askAfterBeep(promptId);
        if (text.isEmpty() || text == QLatin1String("cont"))
            text = fallback;
        const qint32 value = toLong(num::Val(text));
        if (value >= 0 && value <= highest) {
            if (answerText)
                *answerText = text;
            return value;
        }
    }
}

QString TestSetControl::FormatMin1(qint32 exchange, qint32 line)
{
    const bravik::Result<std::string> bits = bravik::min1(exchange, line);
    // When bravik::min1 reports failure, 24 spaces take its place; FormatMin2 uses 10 spaces for
    // the same case.
    return bits.ok() ? QString::fromStdString(*bits) : QString(24, u' ');
}

QString TestSetControl::FormatMin2(qint32 area)
{
    const bravik::Result<std::string> bits = bravik::min2(area);
    return bits.ok() ? QString::fromStdString(*bits) : QString(10, u' ');
}

// ---------------------------------------------------------------- identification

void TestSetControl::QueryTestSetIdentity(QString &serial)
{
    QStringList fields;
    m_link.ReadValueList(QStringLiteral("*IDN?"), fields);
    // An ignored time-out leaves every field empty: no identity either.
    if (num::Val(fields.value(0)) >= VeskUtils::NoMeasurementValue || noFields(fields))
        m_utilities.abortWith(m_state.Text(TextIdentityInvalid));
    // Field 1 is the model, field 2 the serial and field 3 the firmware; field 0 is only checked.
    m_state.TestSetModel = fields.value(1);
    serial = fields.value(2);
    m_state.TestSetFirmware = fields.value(3);
}

QString TestSetControl::QueryTestSetOptions()
{
    QStringList fields;
    m_link.ReadValueList(QStringLiteral("*OPT?"), fields);
    if (num::Val(fields.value(0)) >= VeskUtils::NoMeasurementValue || noFields(fields))
        m_utilities.abortWith(m_state.Text(TextOptionsInvalid));
    // The option fields sit in different places per model. The 5183 reports filters in fields 1
    // and 2 and always counts as having the PCS interface. The 7361E has its interface unit in
    // field 4, and other models have filters in fields 0 and 1 and the unit in field 3.
    if (m_testSet.TestSetIs5183) {
        m_testSet.AudioFilter1 = fields.value(1);
        m_testSet.AudioFilter2 = fields.value(2);
        return PcsInterfaceUnit;
    }
    if (m_testSet.TestSetIs7361E) {
        m_testSet.AudioFilter1 = fields.value(1);
        m_testSet.AudioFilter2 = fields.value(2);
        return fields.value(4);
    }
    m_testSet.AudioFilter1 = fields.value(0);
    m_testSet.AudioFilter2 = fields.value(1);
    return fields.value(3);
}

void TestSetControl::ResetTestGlobals()
{
    // Per-run values go back to their start: no known source level, narrow channel type 0, no
    // timeout prompt, and no channel standard or header channel.
    m_testSet.LastCdmaSourceLevel = TestSetState::NoSourceLevel;
    m_testSet.NarrowChannelType = 0;
    m_state.TimeoutPromptOn = VbFalse;
    m_state.RfChannelStandard.clear();
    if (m_testSet.MIN.trimmed().isEmpty())
        m_testSet.MIN = QString(CalibrationSettings::MinLength, u'1');
    m_state.LastHeaderChannel = 0;
}

// ---------------------------------------------------------------- instrument state

void TestSetControl::sendGlobalState()
{
    if (m_testSet.TestSetIs5183) {
        m_link.SendCommand(QStringLiteral("AFG1:FM:STAT ON"));
        m_link.SendCommand(QStringLiteral("AFAN:SPE:MODE 'On';VOL 'Pot'"));
    } else {
        m_link.SendCommand(QStringLiteral("RFAN:TMODE 'MANUAL'"));
    }
    // Sets with the PCS interface start on US PCS with J-STD-008, others on MS AMPS with IS-95A.
    // setUpCell later sends the run's own standard, and selectProtocol the run's protocol.
    if (m_testSet.HasPcsInterface) {
        m_link.SendCommand(QStringLiteral("CONF:RFD 'CHAN';RFCS 'US PCS'"));
        m_link.SendCommand(QStringLiteral("CDMA:CELL:PROT 'J-STD-008'"));
    } else {
        m_link.SendCommand(QStringLiteral("CONF:RFD 'CHAN';RFCS 'MS AMPS'"));
        m_link.SendCommand(QStringLiteral("CDMA:CELL:PROT 'IS-95A'"));
    }
    for (const char *command : CommonGlobalState)
        m_link.SendCommand(QLatin1String(command));
    if (!m_testSet.TestSetIs7361E) {
        m_link.SendCommand(QStringLiteral("CDMA:CELL:CONF:PAMS 10"));
        m_link.SendCommand(QStringLiteral("CDMA:MOB:MSID 'Auto'"));
    }
    m_link.SendCommand(QStringLiteral("DISP:FER:INT:RES 'YES'"));
    // Everything sent before SAVE '_sys_int' becomes the state that resetOrRecall later recalls;
    // the old slot is cleared just before the save.
    m_link.SendCommand(QStringLiteral("CLE '_sys_int'"));
    m_link.SendCommand(QStringLiteral("SAVE '_sys_int'"));
}

void TestSetControl::setUpCell()
{
    // The NID comes from the parameters, clamped to 32 bits by parmLong; the SID comes from the
    // test frame, or is 0 without one.
    const qint32 nid = parmLong(QStringLiteral("Call Processing Digital NID Number"));
    const qint32 sid = m_state.TestFrame ? m_state.TestFrame->DigitalSID() : 0;
    m_link.SendCommand(QStringLiteral("CDMA:CELL:CONF:NID %1;SID %2").arg(nid).arg(sid));
    if (!m_testSet.TestSetIs7361E)
        m_link.SendCommand(QStringLiteral("CDMA:CELL:CONF:BID %1")
                               .arg(parmLong(QStringLiteral("Call Processing Digital BID Number"))));
    // The NID sent here is the NID plus one, except that 65535 gives 65534; for example, NID 100
    // gives 101. Widening to qint64 keeps the sum from overflowing at the 32-bit top.
    m_link.SendCommand(QStringLiteral("CDMA:CELL:CONF:RNID %1").arg(nid == 65535 ? 65534 : qint64(nid) + 1));
    m_link.SendCommand(QStringLiteral("CDMA:CELL:CONF:RSID %1").arg(sid));

    const QString rfStandard = QStringLiteral("RF Channel Standard");
    if (m_testSet.HasPcsInterface) {
        m_link.SendCommand(
            QStringLiteral("CONF:ACST '") +
            listedParm(QStringLiteral("Alternate Channel Power Calibration Bands"), CalibrationBands) +
            u'\'');
    } else {
        // Without the PCS interface only MS AMPS and Japan CDMA are accepted, and no alternate
        // calibration bands are set.
        const QString standard = parm(rfStandard);
        if (standard != QLatin1String("MS AMPS") && standard != QLatin1String("Japan CDMA"))
            m_utilities.beepAndAbortWith(m_state.Text(TextHardwareDoesNotSupport) + u'\n' + standard + u' ' +
                                         m_state.Text(TextReconfigure) + u'\n' +
                                         m_state.Text(TextChangeStandard));
        m_link.SendCommand(QStringLiteral("CONF:ACST 'None'"));
    }
    if (!m_testSet.TestSetIs5183)
        m_link.SendCommand(QStringLiteral("CONF:MMT '") +
                           listedParm(QStringLiteral("CDMA Negative Time Offset"), TimeOffsets) + u'\'');
    if (!m_testSet.TestSetIs7361E) {
        float interval =
            float(num::Val(parm(QStringLiteral("CDMA Channel Power Measurement Interval (Seconds)"))));
        if (interval == 0.0001f)
            interval = 0.0001001f;
        // A single-precision value reads with its 7 significant digits.
        const double shown = QString::number(interval, 'g', 7).toDouble();
        m_link.SendCommand(QStringLiteral("MEAS:CDM:CHAN:INT ") + num::Str(shown));
    }
    const QString standard = listedParm(rfStandard, ChannelStandards);
    m_link.SendCommand(QStringLiteral("CONF:RFCS '") + standard + u'\'');
    m_state.RfChannelStandard = standard;
    // The standard is checked against the list before it is sent, and the path loss follows it.
    m_state.PathLoss->setChannelStandard(standard);

    if (fromVbBool(m_state.FirstStep)) {
        const qint32 channel = m_state.TestFrame ? m_state.TestFrame->InitialChan() : 0;
        // On the first step the initial channel is sent and stored. CurrentChannel is clamped to
        // 16 bits, so 40000 becomes 32767.
        sendChannel(channel);
        m_state.CurrentChannel = qint16(qBound(-32768, channel, 32767));
        m_state.PathLoss->setChannelNumber(m_state.CurrentChannel);
        const QString type = parm(QStringLiteral("Call Processing Analog Initial Voice Channel Type"));
        for (const char *narrow : {"Narrow Low", "Narrow Mid", "Narrow High"})
            if (type.compare(QLatin1String(narrow), Qt::CaseInsensitive) == 0)
                m_utilities.abortWith(m_state.Text(TextNampsNotSupported));
        m_state.setChannelBand(QStringLiteral("W"));
        // Sets band W with narrow type 3, the same value UpdateNarrowChannelType gives any band
        // other than L, M or U.
        m_testSet.NarrowChannelType = 3;
    }
    selectProtocol();
}

void TestSetControl::selectProtocol()
{
    QString answer;
    m_link.ReadResponse(QStringLiteral("CDMA:CELL:PROT?"), answer);
    // Drops the first and last characters, so a quoted IS-95A answer becomes IS-95A; an answer
    // under 2 characters becomes empty.
    answer = answer.size() >= 2 ? answer.mid(1, answer.size() - 2) : QString();
    const QString protocol = parm(QStringLiteral("CDMA Protocol Standard"));
    const Protocol *chosen = nullptr;
    for (const Protocol &p : Protocols)
        if (protocol == QLatin1String(p.parameter))
            chosen = &p;
    if (!chosen)
        m_utilities.beepAndAbortWith(m_state.Text(TextBadProtocol));
    // The protocol is sent only when the set's answer, uppercased, differs from the table's answer
    // text. For example, Korean PCS is checked against KOR PCS and sent as Kor PCS.
    if (answer.toUpper() != QLatin1String(chosen->answer))
        m_link.SendCommand(QStringLiteral("CDMA:CELL:PROT '") + QLatin1String(chosen->name) + u'\'');

    // Rate set 0 selects service option 2 and rate set 1 selects option 9; any other value aborts.
    switch (m_utilities.FNRateSet()) {
    case 0: m_link.SendCommand(QStringLiteral("CDMA:CALL:TRAF:DATA:MODE 'SVC OPT 2'")); break;
    case 1: m_link.SendCommand(QStringLiteral("CDMA:CALL:TRAF:DATA:MODE 'SVC OPT 9'")); break;
    default: m_utilities.beepAndAbortWith(m_state.Text(TextBadRateSet));
    }
    // Escape mode is set only outside IS-95, and only for the texts On or Off; any other text
    // sends nothing.
    if (protocol != QLatin1String("IS-95")) {
        const QString escape = parm(QStringLiteral("CDMA Cell Site Escape Mode"));
        if (escape == QLatin1String("On"))
            m_link.SendCommand(QStringLiteral("CDMA:CELL:CONF:EMODE 'On'"));
        else if (escape == QLatin1String("Off"))
            m_link.SendCommand(QStringLiteral("CDMA:CELL:CONF:EMODE 'Off'"));
    }
}

void TestSetControl::sendChannel(qint32 channel)
{
    m_link.SendCommand(QStringLiteral("CDMA:RFCH %1").arg(channel));
    // Records the channel so that SelectChannelStandard can tell when the set is already on the
    // current channel.
    m_testSet.ChannelOnTestSet = channel;
}

// ---------------------------------------------------------------- channels

void TestSetControl::UpdateNarrowChannelType()
{
    const QString band = m_state.ChannelBand;
    // Band L gives 1, M gives 0 and U gives 2; any other band, W included, gives 3.
    if (band == QLatin1String("L"))
        m_testSet.NarrowChannelType = 1;
    else if (band == QLatin1String("M"))
        m_testSet.NarrowChannelType = 0;
    else if (band == QLatin1String("U"))
        m_testSet.NarrowChannelType = 2;
    else
        m_testSet.NarrowChannelType = 3;
}

void TestSetControl::SelectChannelStandard(QString &testName)
{
    if (fromVbBool(m_state.DemoMode)) {
        m_state.PathLoss->setChannelNumber(m_state.CurrentChannel);
        m_state.RfChannelStandard = parm(QStringLiteral("RF Channel Standard"));
        m_state.PathLoss->setChannelStandard(m_state.RfChannelStandard);
    } else if (fromVbBool(m_state.PortOpen) && m_testSet.ChannelOnTestSet != qint32(m_state.CurrentChannel)) {
        // A channel change moves the test set and its path-loss offsets along.
        m_state.PathLoss->setChannelNumber(m_state.CurrentChannel);
        // A live channel change sends the port mode again, because SetRfPortMode reads the offsets
        // from the path loss, which now holds the new channel.
        sendChannel(m_state.CurrentChannel);
        m_calibration.SetRfPortMode();
    }
    UpdateNarrowChannelType();
    // The channel header is printed once per change of channel, and never for the generic failure
    // step.
    if (!m_utils.isGenericFailureStep(testName) && m_state.CurrentChannel != m_state.LastHeaderChannel) {
        m_utilities.PrintChannelHeader(m_state.CurrentChannel);
        m_state.LastHeaderChannel = m_state.CurrentChannel;
    }
}

void TestSetControl::ClosePathLoss()
{
    // Closes whichever path-loss object RunState holds, whether the owned one or one set from
    // outside.
    if (m_state.PathLoss)
        m_state.PathLoss->CloseItem();
}

} // namespace vesk
