#pragma once

#include <QDateTime>
#include <functional>

namespace vesk {

class Dialogs;
class OmbusControl;
class TestSetUtilities;
class VeskUtils;
struct RunState;
struct TestSetState;

// Brings the test set's calibrations up to date (6 kHz filter unflatness,
// average-power zero, RF generator levels, CDMA channel power), asking the
// operator to move cables where needed, and selects the RF port mode with the
// path-loss offsets of the current channel.
//
// A calibration that did not happen (no reference reading, a phone still
// transmitting while zeroing, a declined or given-up channel-power
// calibration) leaves its flag clear, so the next set-up tries again, and
// puts a line in the results list.
class TestSetCalibration {
public:
    using Clock = std::function<QDateTime()>;

    TestSetCalibration(RunState &state, TestSetState &testSet, VeskUtils &utils, OmbusControl &link,
                       Dialogs &dialogs, TestSetUtilities &utilities);

    // The station's clock for the calibration time (UTC).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Whether the calibrations made at the stored calibration time are too
    // old (or the time is unreadable or lies ahead of the clock).
    bool calibrationExpired() const;

    void CalibrateTestSet();
    void SetRfPortMode();
    // Measures the three unflatness values; false, with the old values kept,
    // when a reading did not come.
    bool CalibrateSixKhzFilter();

private:
    void zeroAveragePower();
    void calibrateChannelPower();
    // False when the operator gave up after a failed calibration.
    bool runChannelPowerCalibration();
    void status(int textId);
    bool askYesNo(const QString &text);
    void tellOk(const QString &text);
    void noteSkipped(int whatTextId);

    RunState &m_state;
    TestSetState &m_testSet;
    VeskUtils &m_utils;
    OmbusControl &m_link;
    Dialogs &m_dialogs;
    TestSetUtilities &m_utilities;
    Clock m_clock;
};

} // namespace vesk
