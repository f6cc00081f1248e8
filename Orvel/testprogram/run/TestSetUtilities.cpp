/*
 * Helpers that the test-set set-up and the tests call on the instrument. They poll CDMA status
 * registers and pick the rate set from the plan. A carrier table turns channels into frequencies,
 * which also give the result header. They choose audio filters and set the CDMA source level under
 * the RF port's cap less the down-link path loss. Shared TestSetState fields (NarrowChannelType,
 * the filters, LastCdmaSourceLevel) come from the set-up. Every failed check shows a critical
 * message and calls RaiseAbort. SaveStateAndShow must come before RecallSavedState, which restores
 * and clears the same temporary register.
 */
#include "TestSetUtilities.h"

#include "GetPathLoss.h"
#include "OmbusControl.h"
#include "RunState.h"
#include "TestSetState.h"
#include "VeskUtils.h"

#include "common/Dialogs.h"
#include "common/NumberText.h"
#include "signalling/Numeric.h"

#include <cmath>
#include <limits>

namespace vesk {

namespace {
// Text IDs looked up through m_state.Text for messages and result lines.
constexpr int TextStatusTimedOut = 13402;
constexpr int TextUnknownRateSet = 13406;
constexpr int TextTestingAborted = 13407;
constexpr int TextErrorInChannel = 13411;
constexpr int TextThisIsFrequency = 13412;
constexpr int TextUnknownStandard = 13413;
constexpr int TextBadHeaderType = 13427;
constexpr int TextVoiceTrafficChannel = 13428;
constexpr int TextTrafficChannel = 13429;
constexpr int TextRecallingState = 13443;

const QString SixKhzFilter = QStringLiteral("6KHZ BPF");

// Frequency = step × (channel − base) + start, plus receiveAt for the receive direction. For MS
// AMPS channel 991: 0.03 × (991 − 1023) + 825 = 824.04 MHz transmit, and 869.04 MHz receive.
struct ChannelRange {
    const char *standard;
    qint32 first;
    qint32 last;
    qint32 base;      // channel subtracted before the step
    double step;      // MHz per channel
    double start;     // MHz
    double receiveAt; // MHz added for the receive direction
};

// The carrier tables of the channel standards, in the order they are tried.
constexpr ChannelRange Ranges[] = {
    {"MS AMPS", 1, 799, 0, 0.03, 825, 45},
    {"MS AMPS", 991, 1023, 1023, 0.03, 825, 45},
    {"Japan CDMA", 1, 799, 0, 0.0125, 915, -55},
    {"Japan CDMA", 801, 1039, 800, 0.0125, 898, -55},
    {"Japan CDMA", 1041, 1199, 1040, 0.0125, 887, -55},
    {"US PCS", 0, 1199, 0, 0.05, 1850, 80},
    {"Kor PCS P0", 0, 1300, 0, 0.05, 1715, 90},
    {"Kor PCS P1", 1, 600, 0, 0.05, 1750, 90},
    {"Kor PCS P1", 601, 1300, 600, 0.05, 1715, 90},
};
} // namespace

TestSetUtilities::TestSetUtilities(RunState &state, TestSetState &testSet, VeskUtils &utils,
                                   OmbusControl &link, Dialogs &dialogs)
    : m_state(state), m_testSet(testSet), m_utils(utils), m_link(link), m_dialogs(dialogs)
{
}

// Shows the message with only Ok and a critical icon, then calls RaiseAbort.
void TestSetUtilities::abortWith(const QString &message)
{
    m_dialogs.messageBox(message, QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    m_utils.RaiseAbort();
}

void TestSetUtilities::beepAndAbortWith(const QString &message)
{
    m_dialogs.beep();
    abortWith(message);
}

// Reads the condition register or the event register. A reading at or above NoAnswerBound means no
// answer: the timeout message is shown and the result is empty. Otherwise the rounded register is
// tested, and true means the bit's state matches `expected`.
std::optional<bool> TestSetUtilities::PollCdmaStatus(qint32 bit, bool expected, bool useCondition)
{
    double value = 0;
    m_link.ReadMeasurement(useCondition ? QStringLiteral("STATUS:CDMA:CONDITION?")
                                        : QStringLiteral("STATUS:CDMA:EVENT?"),
                           value, 5, 1.0);
    const float reading = float(value);
    if (reading >= NoAnswerBound) {
        m_dialogs.messageBox(m_state.Text(TextStatusTimedOut), QString(), Dialogs::Buttons::Ok);
        return std::nullopt;
    }
    const qint32 register_ = qint32(std::lround(reading));
    return VeskUtils::BitIsSet(register_, qint16(bit)) == expected;
}

// Accepts only whole numbers from the qint32 minimum up to just below NoAnswerBound. NaN fails the
// first comparison, and 12.5 fails the truncation test.
std::optional<qint32> TestSetUtilities::registerValue(double reading)
{
    if (!(reading >= double(std::numeric_limits<qint32>::min()) && reading < NoAnswerBound) ||
        reading != std::trunc(reading))
        return std::nullopt;
    return qint32(reading);
}

// 1 W gives 30 dBm and 0.001 W gives 0 dBm. Zero or negative power is floored at −30 dBm, the
// value for 1 µW.
double TestSetUtilities::WattsToDbm(double watts)
{
    if (watts <= 0)
        return -30;
    return 10 * VeskUtils::Log10(watts) + 30;
}

// Types 0–2 are the narrow M/L/U channels and 3 is wide; any other value counts as neither.
bool TestSetUtilities::IsNarrowChannel() const
{
    return m_testSet.NarrowChannelType >= 0 && m_testSet.NarrowChannelType <= 2;
}

// Returns 0 for protocols outside the list, since only these offer a second rate set. Listed
// protocols give 0 for 9600, 1 for 14400, and anything else ends the run.
qint16 TestSetUtilities::FNRateSet()
{
    const QString protocol = m_utils.findParmText(QStringLiteral("CDMA Protocol Standard"));
    static const QStringList rateSetTwoCapable = {QStringLiteral("J-STD-008"), QStringLiteral("TSB-74"),
                                                  QStringLiteral("Korean PCS"), QStringLiteral("ARIB T-53")};
    if (!rateSetTwoCapable.contains(protocol))
        return 0;
    // A missing parameter comes back as the number 9.91E+37, a stored one as
    // its text.
    const QVariant found = m_utils.FNFindParm(QStringLiteral("Rate Set Selection"));
    const QString selection = found.toString();
    const bool isDouble = found.typeId() == QMetaType::Double;
    // A text that is no number is as wrong as an unknown number: it must not
    // quietly select rate set 1.
    const bool numeric = isDouble || num::IsDecimalText(selection);
    const double rate = isDouble ? found.toDouble() : num::Val(selection);
    if (numeric && rate == 9600)
        return 0;
    if (numeric && rate == 14400)
        return 1;
    // A numeric value is shown as a number, so a missing parameter shows 9.91E+37; a non-numeric
    // text is shown as stored.
    const QString shown = numeric ? num::Str(rate) : selection;
    beepAndAbortWith(m_state.Text(TextUnknownRateSet) + QStringLiteral(" '") + shown + QStringLiteral("'. ") +
                     m_state.Text(TextTestingAborted));
}

bool TestSetUtilities::isKnownStandard(const QString &standard)
{
    for (const ChannelRange &range : Ranges)
        if (standard == QLatin1String(range.standard))
            return true;
    return false;
}

// The first table row of this standard that covers the channel wins. The narrow offset moves only
// MS AMPS carriers, e.g. type L channel 991 transmits at 824.03 MHz.
std::optional<double> TestSetUtilities::carrierFrequency(const QString &standard, bool receive,
                                                         qint32 channel, float narrowOffset)
{
    const double r = receive ? 1 : 0;
    for (const ChannelRange &range : Ranges) {
        if (standard != QLatin1String(range.standard) || channel < range.first || channel > range.last)
            continue;
        double f = range.step * double(channel - range.base) + range.start + range.receiveAt * r;
        if (standard == QLatin1String("MS AMPS"))
            f += double(narrowOffset);
        return f;
    }
    return std::nullopt;
}

// L lowers the carrier by 0.01 MHz, U raises it, and M and wide leave it.
float TestSetUtilities::narrowOffset(bool applyNarrowOffset) const
{
    if (!applyNarrowOffset || !IsNarrowChannel())
        return 0;
    switch (m_testSet.NarrowChannelType) {
    case 1: return -0.01f;
    case 2: return 0.01f;
    default: return 0;
    }
}

double TestSetUtilities::FNCalculateTxRxFrequency(const QString &direction, qint32 channel,
                                                  bool applyNarrowOffset)
{
    // NoChannel yields 0 before the standard is checked. Any direction other than "RX" is
    // transmit.
    if (channel == NoChannel)
        return 0;
    const QString &standard = m_state.RfChannelStandard;
    if (!isKnownStandard(standard))
        abortWith(m_state.Text(TextUnknownStandard));
    const std::optional<double> f = carrierFrequency(standard, direction == QLatin1String("RX"), channel,
                                                     narrowOffset(applyNarrowOffset));
    // A channel the standard does not have ends the run, not the program.
    if (!f)
        abortWith(m_state.Text(TextErrorInChannel) + u' ' + QString::number(channel) + QStringLiteral(". ") +
                  m_state.Text(TextThisIsFrequency));
    return *f;
}

// Writes for example "~NAMPS <text> = 150L" to the results. A wide channel gives "Cellular" with
// no band letter. A standard not listed below writes nothing.
void TestSetUtilities::PrintChannelHeader(qint32 channel)
{
    const QString &standard = m_state.RfChannelStandard;
    const QString number = QString::number(channel);
    QString line;
    if (standard == QLatin1String("MS AMPS")) {
        QString name = QStringLiteral("NAMPS");
        QString band;
        switch (m_testSet.NarrowChannelType) {
        case 0: band = QStringLiteral("M"); break;
        case 1: band = QStringLiteral("L"); break;
        case 2: band = QStringLiteral("U"); break;
        case 3: name = QStringLiteral("Cellular"); break;
        default: abortWith(m_state.Text(TextBadHeaderType));
        }
        line = u'~' + name + u' ' + m_state.Text(TextVoiceTrafficChannel) + QStringLiteral(" = ") + number +
               band;
    } else {
        // Table keys are the short standard names; values are the names printed.
        static const QList<std::pair<QString, QString>> names = {
            {QStringLiteral("Japan CDMA"), QStringLiteral("Japan CDMA")},
            {QStringLiteral("US PCS"), QStringLiteral("US PCS")},
            {QStringLiteral("Kor PCS P0"), QStringLiteral("Korean PCS P0")},
            {QStringLiteral("Kor PCS P1"), QStringLiteral("Korean PCS P1")},
        };
        for (const auto &[key, name] : names)
            if (standard == key)
                line = u'~' + name + u' ' + m_state.Text(TextTrafficChannel) + QStringLiteral(" = ") + number;
        if (line.isEmpty())
            return;
    }
    m_utils.AddResultLines(line);
}

// "ON" selects whichever slot holds the 6 kHz band-pass filter, slot 1 first, and sends nothing if
// neither does. "OFF" restores the high-pass/low-pass pair. Any other state is ignored.
void TestSetUtilities::SelectAudioFilter(const QString &state)
{
    if (state == QLatin1String("ON")) {
        if (m_testSet.AudioFilter1 == SixKhzFilter)
            m_link.SendCommand(QStringLiteral("AFAN:FILT1 '6KHZ BPF'"));
        else if (m_testSet.AudioFilter2 == SixKhzFilter)
            m_link.SendCommand(QStringLiteral("AFAN:FILT2 '6KHZ BPF'"));
    } else if (state == QLatin1String("OFF")) {
        m_link.SendCommand(QStringLiteral("AFAN:FILT1 '300Hz HPF';FILT2 '15kHz LPF'"));
    }
}

void TestSetUtilities::SetCdmaSourceLevel(double level)
{
    // The requested level, not the clamped one, is remembered, so repeating a clamped request
    // sends nothing.
    if (level == m_testSet.LastCdmaSourceLevel)
        return;
    // Rounded with pround and raised to at least LowestCellLevel.
    double sent = std::max(bravik::pround(level, -2), LowestCellLevel);

    // The highest level the test set's RF port may carry in this set-up.
    const bool dual =
        m_utils.findParmText(QStringLiteral("Single or Dual RF Port Testing")) == QLatin1String("Dual");
    // The cap depends on the PCS interface, the 5183 model and dual-port testing. With no PCS
    // interface, dual port and 3 dB down-link loss, the cap is −10.5 dBm, so a −5 request sends
    // −10.5.
    double highest = 0;
    if (!m_testSet.HasPcsInterface)
        highest = dual ? -7.5 : -20.0;
    else if (!m_testSet.TestSetIs5183)
        highest = dual ? -10.01 : -20.01;
    else
        highest = -15.0;
    const double downLinkLoss = m_state.PathLoss ? m_state.PathLoss->DownLinkLoss() : 0;
    if (highest - downLinkLoss < sent)
        sent = highest - downLinkLoss;

    m_link.SendCommand(QStringLiteral("CDMA:CELL:ASEC:BWP ") + num::CStr(sent) + QStringLiteral("dBm"));
    double on = 0;
    m_link.ReadMeasurement(QStringLiteral("CDMA:CELL:ASEC:STAT?"), on, 5, 1.0);
    // No answer is treated as off, so the source is switched on.
    if (on >= NoAnswerBound)
        on = 0;
    if (on == 0) {
        m_link.SendCommand(QStringLiteral("CDMA:CELL:ASEC:STAT ON"));
        m_link.ReadMeasurement(QStringLiteral("CDMA:CELL:ASEC:STAT?"), on, 5, 1.0);
    }
    m_testSet.LastCdmaSourceLevel = level;
}

// Returns true when the uncalibrated flag reads 1 or gets no answer. The channel-power reading
// itself is overwritten by the flag read. The instrument's state is saved first and recalled
// afterwards.
bool TestSetUtilities::MeasureCdmaChannelPower()
{
    SaveStateAndShow(QStringLiteral("CCNT"));
    m_link.SendCommand(QStringLiteral("CONF:RFD 'FREQ';OFR 0"));
    // The carrier comes from CalibrationChannel with the narrow offset applied.
    const QString f = num::Str(FNCalculateTxRxFrequency(QStringLiteral("TX"), CalibrationChannel, true));
    m_link.SendCommand(QStringLiteral("RFAN:FREQ ") + f + QStringLiteral("MHZ;:RFG:FREQ ") + f +
                       QStringLiteral("MHZ"));
    SetCdmaSourceLevel(-20);
    m_link.SendCommand(QStringLiteral("CDMA:TX:POW:MEAS 'Chan Power';:MEAS:CDM:CHAN:STAT ON"));
    double value = 0;
    m_link.ReadMeasurement(QStringLiteral("MEAS:CDM:CHAN?"), value, 5, 1.0);
    m_link.ReadMeasurement(QStringLiteral("MEAS:CDM:CHAN:UNC?"), value, 5, 1.0);
    const bool uncalibrated = value == 1 || value >= NoAnswerBound;

    RecallSavedState(TextRecallingState);
    return uncalibrated;
}

// Saves the state to the temporary register before changing screens, clears m_operationCondition,
// then reads it again.
void TestSetUtilities::SaveStateAndShow(const QString &screen)
{
    m_link.SendCommand(QStringLiteral("SAVE '_ztempz_'"));
    m_link.SelectDisplay(screen);
    m_operationCondition = 0;
    readOperationCondition();
}

// Sets the status title, restores the temporary register and deletes it, then rereads the
// operation condition.
void TestSetUtilities::RecallSavedState(int statusTextId)
{
    m_state.StatusTitle.Title(m_state.Text(statusTextId));
    m_link.SendCommand(QStringLiteral("REC '_ztempz_'"));
    m_link.SendCommand(QStringLiteral("CLE '_ztempz_'"));
    readOperationCondition();
}

void TestSetUtilities::readOperationCondition()
{
    m_link.ReadMeasurement(QStringLiteral("STAT:OPER:COND?"), m_operationCondition, 20, 1.0);
}

// Puts the trigger in repeating retrigger mode with fast settling.
void TestSetUtilities::SetFastTrigger()
{
    m_link.SendCommand(QStringLiteral("TRIG:MODE:RETR REP;SETT FAST"));
}

} // namespace vesk
