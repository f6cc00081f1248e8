/*
 * Runs the test set's calibrations over the instrument link and records their outcome in the
 * shared TestSetState flags. CalibrateTestSet steps through the filter, zeroing, generator and
 * channel-power calibrations; each is skipped when its flag is already set or the model lacks it,
 * and the status title is set back after each. Only a completed channel-power step writes the
 * calibration time that calibrationExpired later reads. SetRfPortMode is separate and takes the
 * path losses from RunState.
 */
#include "TestSetCalibration.h"

#include "GetPathLoss.h"
#include "OmbusControl.h"
#include "RunState.h"
#include "TestSetState.h"
#include "TestSetUtilities.h"
#include "VeskUtils.h"

#include "common/Dialogs.h"
#include "common/EventWait.h"
#include "common/NumberText.h"

#include <QElapsedTimer>

namespace vesk {

namespace {
constexpr int TextSystemInitialization = 13350;
constexpr int TextCalculatingFilter = 13363;
constexpr int TextZeroing = 13364;
constexpr int TextCalibratingRfGenerator = 13365;
constexpr int TextDeterminingChannelCal = 13366;
constexpr int TextUncalibrated = 13367;
constexpr int TextSkippingMeans = 13368;
constexpr int TextYesToContinue = 13369;
constexpr int TextConnectRfOutOnly = 13370;
constexpr int TextSelectOkWhenReady = 13371;
constexpr int TextConnectDuplexOut = 13372;
constexpr int TextCalibratingChannelPower = 13373;
constexpr int TextCalibrationReadTimedOut = 13374;
constexpr int TextCalibrationError = 13375;
constexpr int TextCheckRfOutOnlyCable = 13376;
constexpr int TextYesToRepeat = 13377;
constexpr int TextCheckDuplexCable = 13378;
constexpr int TextErrorInCalibration = 13379;
constexpr int TextCalibrationSkipped = 13380;
constexpr int TextReconnectMobile = 13381;
constexpr int TextRecallingState = 13387;

// The level above which the phone is still transmitting (dBm).
constexpr double TransmittingAboveDbm = 5;
constexpr qint64 ZeroingPatienceMs = 6000;
constexpr int CalibrationFailedBit = 6;
constexpr qint64 CalibrationLifeSeconds = 24 * 3600;

// "-" and the loss as an offset: a zero or negative loss still gives one
// well-formed number.
QString offset(double loss) { return num::CStr(loss == 0 ? 0.0 : -loss); }
} // namespace

TestSetCalibration::TestSetCalibration(RunState &state, TestSetState &testSet, VeskUtils &utils,
                                       OmbusControl &link, Dialogs &dialogs, TestSetUtilities &utilities)
    : m_state(state), m_testSet(testSet), m_utils(utils), m_link(link), m_dialogs(dialogs),
      m_utilities(utilities), m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
}

bool TestSetCalibration::calibrationExpired() const
{
    const QDateTime calibrated = QDateTime::fromString(m_testSet.OldDate, Qt::ISODate);
    const QDateTime now = m_clock();
    // OldDate is an ISO string in UTC. For example, calibrated at 10:00 one day, the check is
    // false at 09:59 the next day (86,340 seconds) and true from 10:00 on.
    return !calibrated.isValid() || calibrated > now || calibrated.secsTo(now) >= CalibrationLifeSeconds;
}

void TestSetCalibration::status(int textId) { m_state.StatusTitle.Title(m_state.Text(textId)); }

bool TestSetCalibration::askYesNo(const QString &text)
{
    return m_dialogs.messageBox(text, QString(), Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

void TestSetCalibration::tellOk(const QString &text) { m_dialogs.messageBox(text, QString()); }

// Adds a result line of the step's text with a leading '!' beside the catalogue's skipped text,
// and leaves the step's flag as it was.
void TestSetCalibration::noteSkipped(int whatTextId)
{
    m_utils.AddResultLines(u'!' + m_state.Text(whatTextId), m_state.Text(TextCalibrationSkipped));
}

void TestSetCalibration::CalibrateTestSet()
{
    // The filter step runs on every set-up of a model other than the 5183 until it succeeds,
    // because a failed measurement leaves FilterCal clear.
    if (!m_testSet.TestSetIs5183 && !m_testSet.FilterCal) {
        status(TextCalculatingFilter);
        if (CalibrateSixKhzFilter())
            m_testSet.FilterCal = true;
        else
            noteSkipped(TextCalculatingFilter);
        status(TextSystemInitialization);
    }
    if (!m_testSet.AnalogZero) {
        zeroAveragePower();
        status(TextSystemInitialization);
    }
    m_link.SendCommand(QStringLiteral("MEAS:RFR:POW:STATE OFF"));
    if (!m_testSet.TestSetIs5183 && !m_testSet.RFGenCal && m_testSet.HasPcsInterface) {
        status(TextCalibratingRfGenerator);
        m_link.SendCommand(QStringLiteral("CONF:RFS:CAL"));
        double done = 0;
        m_link.ReadMeasurement(QStringLiteral("CONF:TIME?"), done, 30, 1.0);
        // The answer comes when the calibration has ended; without one it
        // may not have, and the next set-up calibrates again.
        if (done < TestSetUtilities::NoAnswerBound)
            m_testSet.RFGenCal = true;
        else
            noteSkipped(TextCalibratingRfGenerator);
        status(TextSystemInitialization);
    }
    // Channel power is always entered; calibrateChannelPower itself returns early when the set is
    // already calibrated for the current channel standard.
    calibrateChannelPower();
}

bool TestSetCalibration::CalibrateSixKhzFilter()
{
    // The instrument state is saved first and recalled at the end on every path, so the filter
    // set-up below does not stay on the test set.
    m_utilities.SaveStateAndShow(QStringLiteral("DUPLEX"));
    for (const char *command :
         {"CONF:RFD 'FREQ';OMODE 'On';OFR 0", "RFAN:FREQ 881.52MHZ;:RFG:FREQ 881.52MHZ", "RFG:AMPL -25 DBM",
          "AFG1:DEST 'FM';FM 2000;FREQ 6000", "AFAN:INP 'FM Demod';DET 'RMS*SQRT2'",
          "MEAS:AFR:FM:STATE ON;:MEAS:RFR:POW:STATE OFF"})
        m_link.SendCommand(QLatin1String(command));

    bool measured = false;
    double reference = 0;
    // The reference reading is taken before the audio filter is switched on. Without it, none of
    // the three filtered readings is taken and the stored values stay.
    m_link.ReadMeasurement(QStringLiteral("MEAS:AFR:FM?"), reference, 15, 0.001);
    if (reference < TestSetUtilities::NoAnswerBound) {
        m_utilities.SelectAudioFilter(QStringLiteral("ON"));
        double f6000 = 0;
        double f5970 = 0;
        double f6030 = 0;
        m_link.ReadMeasurement(QStringLiteral("MEAS:AFR:FM?"), f6000, 2, 0.001);
        m_link.SendCommand(QStringLiteral("AFG1:FREQ 5970"));
        m_link.ReadMeasurement(QStringLiteral("MEAS:AFR:FM?"), f5970, 2, 0.001);
        m_link.SendCommand(QStringLiteral("AFG1:FREQ 6030"));
        m_link.ReadMeasurement(QStringLiteral("MEAS:AFR:FM?"), f6030, 2, 0.001);
        // A missing reading would store a nonsense unflatness for good.
        measured = f6000 < TestSetUtilities::NoAnswerBound && f5970 < TestSetUtilities::NoAnswerBound &&
                   f6030 < TestSetUtilities::NoAnswerBound;
        if (measured) {
            // Each value is the reference minus the filtered reading at that frequency; for
            // example, a reference of 2.0 and a reading of 1.9 at 5970 store 0.1 as SixkhzBPF5970.
            m_testSet.SixkhzBPF5970 = float(reference - f5970);
            m_testSet.SixkhzBPF6000 = float(reference - f6000);
            m_testSet.SixkhzBPF6030 = float(reference - f6030);
        }
    }
    m_utilities.RecallSavedState(TextRecallingState);
    return measured;
}

void TestSetCalibration::zeroAveragePower()
{
    status(TextZeroing);
    m_link.SelectDisplay(QStringLiteral("DUPLEX"));
    QElapsedTimer waited;
    waited.start();
    double level = 0;
    // Each turn switches the measurement on and reads again. This goes on for up to 6 seconds, as
    // scaled by EventWait::scaled, or until the level is 5 dBm or below.
    do {
        m_link.SendCommand(QStringLiteral("MEAS:RFR:POW:STATE ON"));
        double watts = 0;
        m_link.ReadMeasurement(QStringLiteral("MEAS:RFR:POW?"), watts, 2, 1.0);
        // The test set's "no power" reading.
        if (watts >= VeskUtils::NoMeasurementValue)
            watts = 0;
        level = TestSetUtilities::WattsToDbm(watts);
    } while (!waited.hasExpired(EventWait::scaled(ZeroingPatienceMs)) && level > TransmittingAboveDbm);

    // Zeroing while the phone transmits would offset every power reading.
    if (level > TransmittingAboveDbm) {
        noteSkipped(TextZeroing);
    } else {
        m_link.SendCommand(QStringLiteral("RFAN:PME:ZERO;"));
        // The 7361E is given 4 seconds after the zero command, other models 2.
        VeskUtils::Delay(m_testSet.TestSetIs7361E ? 4 : 2);
        m_testSet.AnalogZero = true;
    }
    m_link.SelectDisplay(QStringLiteral("CCNT"));
}

void TestSetCalibration::calibrateChannelPower()
{
    status(TextDeterminingChannelCal);
    const QString standard = m_utils.findParmText(QStringLiteral("RF Channel Standard"));
    // When the set is already calibrated for the same RF channel standard there is nothing to do;
    // a change of standard calibrates again.
    if (m_testSet.ChannelPowerCal && standard == m_testSet.CalibratedStandard)
        return;

    // When MeasureCdmaChannelPower is false, only the average-power zero is redone, with the cell
    // output switched off around it and no operator steps. The step then counts as calibrated and
    // is dated.
    if (!m_utilities.MeasureCdmaChannelPower()) {
        m_link.SendCommand(QStringLiteral("CDMA:CELL:ASEC:STAT OFF"));
        double on = 0;
        m_link.ReadMeasurement(QStringLiteral("CDMA:CELL:ASEC:STAT?"), on, 5, 1.0);
        m_link.SendCommand(QStringLiteral("MEAS:CDM:AVGP:ZERO"));
        VeskUtils::Delay(2);
        m_link.SendCommand(QStringLiteral("CDMA:CELL:ASEC:STAT ON"));
    } else {
        m_utils.CheckAbort();
        m_dialogs.beep();
        if (!askYesNo(m_state.Text(TextUncalibrated) + u'\n' + m_state.Text(TextSkippingMeans) + u'\n' +
                      m_state.Text(TextYesToContinue))) {
            // Declined: the run says so, and the next set-up asks again.
            noteSkipped(TextUncalibrated);
            return;
        }
        m_dialogs.beep();
        if (!m_testSet.TestSetIs5183)
            tellOk(m_state.Text(m_testSet.HasPcsInterface ? TextConnectRfOutOnly : TextConnectDuplexOut) +
                   u'\n' + m_state.Text(TextSelectOkWhenReady));
        const bool calibrated = runChannelPowerCalibration();
        // These commands follow every attempt, whether it succeeded or the operator gave up, and
        // come before the cell output is switched back on.
        m_link.SendCommand(QStringLiteral("*CLS"));
        m_link.SendCommand(QStringLiteral("STAT:OPER:CAL:ENAB 0;:STAT:OPER:ENAB 0"));
        if (!m_testSet.TestSetIs5183)
            tellOk(m_state.Text(TextReconnectMobile));
        m_link.SendCommand(QStringLiteral("CDMA:TX:POW:MEAS 'Avg Power'"));
        m_link.SendCommand(QStringLiteral("CDMA:CELL:ASEC:STAT ON"));
        VeskUtils::Delay(1);
        // Given up after a failure: still uncalibrated, so neither marked nor
        // given a new calibration time.
        if (!calibrated)
            return;
    }
    m_testSet.ChannelPowerCal = true;
    m_testSet.CalibratedStandard = standard;
    status(TextSystemInitialization);
    // The calibration time is written only here, so a zero or generator calibration on its own
    // leaves OldDate, and with it calibrationExpired, unchanged.
    m_testSet.OldDate = m_clock().toUTC().toString(Qt::ISODate);
}

bool TestSetCalibration::runChannelPowerCalibration()
{
    for (;;) {
        // Each turn switches the cell output off and selects channel-power measurement before
        // starting the calibration, so a repeat begins from the same state.
        m_link.SendCommand(QStringLiteral("CDMA:CELL:ASEC:STAT OFF"));
        status(TextCalibratingChannelPower);
        m_link.SendCommand(QStringLiteral("CDMA:TX:POW:MEAS 'Chan Power'"));
        VeskUtils::Delay(0.2);
        m_link.SendCommand(QStringLiteral("MEAS:CDM:CHAN:CAL"));
        double events = 0;
        m_link.ReadMeasurement(QStringLiteral("STAT:CAL:EVEN?"), events, 600, 1.0);
        // The link's own "no answer" lies above the bound too, and an answer
        // that is no 32-bit register value is no reading of the register.
        const std::optional<qint32> register_ = TestSetUtilities::registerValue(events);
        if (!register_)
            m_utilities.abortWith(m_state.Text(TextCalibrationReadTimedOut));
        // A clear bit 6 in the calibration event register means success. When it is set, the
        // operator is told of the failure, with a cable hint on sets other than the 5183, and
        // asked whether to repeat.
        if (!VeskUtils::BitIsSet(*register_, CalibrationFailedBit))
            return true;
        QString text = m_state.Text(TextCalibrationError);
        if (!m_testSet.TestSetIs5183)
            text += u'\n' +
                    m_state.Text(m_testSet.HasPcsInterface ? TextCheckRfOutOnlyCable : TextCheckDuplexCable);
        text += u'\n' + m_state.Text(TextYesToRepeat);
        // Declining ends the loop with a result line. There is no count limit, so the loop runs
        // for as long as the operator chooses to repeat.
        if (!askYesNo(text)) {
            m_utils.AddResultLines(u'!' + m_state.Text(TextErrorInCalibration),
                                   m_state.Text(TextCalibrationSkipped));
            return false;
        }
    }
}

void TestSetCalibration::SetRfPortMode()
{
    // The port mode starts by sending CLEAR while idle and turning the offset mode on. With no
    // path-loss object, both losses are 0.
    m_link.SendCommandIdle(QStringLiteral("CLEAR"));
    m_link.SendCommand(QStringLiteral("CONF:OFL:MODE 'On'"));
    GetPathLoss *pathLoss = m_state.PathLoss;
    const double down = pathLoss ? pathLoss->DownLinkLoss() : 0;
    const double up = pathLoss ? pathLoss->UpLinkLoss() : 0;
    // Only the exact parameter text Dual counts as dual; any other value, empty included, gives
    // single-port mode.
    const bool dual =
        m_utils.findParmText(QStringLiteral("Single or Dual RF Port Testing")) == QLatin1String("Dual");
    // Dual port on a set without the PCS interface, or on a 5183, uses the duplex output and the
    // antenna input. For example, a downlink loss of 2.5 dB is sent as an offset of -2.5 on DUPL.
    if (dual && (!m_testSet.HasPcsInterface || m_testSet.TestSetIs5183)) {
        m_link.SendCommand(QStringLiteral("RFAN:INP 'ANT';:RFG:OUTP 'DUPL'"));
        m_link.SendCommand(QStringLiteral("CONF:OFL:DUPL ") + offset(down));
        m_link.SendCommand(QStringLiteral("CONF:OFL:ANT ") + offset(up));
    } else if (dual) {
        m_link.SendCommand(QStringLiteral("RFAN:INP 'RF In';:RFG:OUTP 'Only'"));
        m_link.SendCommand(QStringLiteral("CONF:OFL:DUPL ") + offset(down));
        m_link.SendCommand(QStringLiteral("CONF:OFL:RFIN ") + offset(up));
    } else {
        m_link.SendCommand(QStringLiteral("RFAN:INP 'RF In';:RFG:OUTP 'RF Out'"));
        m_link.SendCommand(QStringLiteral("CONF:OFL:RFIN ") + offset(down));
    }
}

} // namespace vesk
