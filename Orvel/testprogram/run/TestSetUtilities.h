#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vesk {

class Dialogs;
class OmbusControl;
class VeskUtils;
struct RunState;
struct TestSetState;

// The test set's measurement and channel routines: the CDMA status poll, the
// rate set, a channel's carrier frequency in each channel standard, the
// channel header line, the audio filters, the simulated cell's level, the
// channel-power meter check and the fast trigger.
class TestSetUtilities {
public:
    // A status or reading at or above this is no answer (the link's
    // 9.91E+37 for an ignored time-out included).
    static constexpr double NoAnswerBound = 2147483647;
    static constexpr double LowestCellLevel = -130;
    static constexpr qint32 CalibrationChannel = 384;
    static constexpr qint32 NoChannel = 9999;

    TestSetUtilities(RunState &state, TestSetState &testSet, VeskUtils &utils, OmbusControl &link,
                     Dialogs &dialogs);

    // A status register as read: a whole number that a 32-bit register can
    // hold, below the no-answer bound; none for anything else (no answer, a
    // fraction, a value beyond 32 bits), which is no reading of a register.
    static std::optional<qint32> registerValue(double reading);

    // Whether bit `bit` of the CDMA condition (or event) register is
    // `expected`; none, after telling the operator, when the test set did not
    // answer (so a silent test set never reads as a dropped call).
    std::optional<bool> PollCdmaStatus(qint32 bit, bool expected, bool useCondition);
    static double WattsToDbm(double watts);
    bool IsNarrowChannel() const;
    // 0 or 1; a rate set that is no 9600 or 14400 (a text included) aborts the run.
    qint16 FNRateSet();
    // MHz; a channel outside its standard or an unknown standard aborts the run.
    double FNCalculateTxRxFrequency(const QString &direction, qint32 channel, bool applyNarrowOffset);
    // The carrier of `channel` in `standard` with the narrow offset in MHz;
    // none when the channel is outside the standard's ranges.
    static std::optional<double> carrierFrequency(const QString &standard, bool receive, qint32 channel,
                                                  float narrowOffset);
    static bool isKnownStandard(const QString &standard);
    void PrintChannelHeader(qint32 channel);
    void SelectAudioFilter(const QString &state);
    void SetCdmaSourceLevel(double level);
    // True when the channel-power meter needs calibrating (or did not say).
    bool MeasureCdmaChannelPower();
    void SetFastTrigger();
    // Keeps the test set's whole set-up under a scratch name and shows
    // `screen`, so a calibration can change settings freely...
    void SaveStateAndShow(const QString &screen);
    // ...and brings the kept set-up back (the status title saying so with
    // `statusTextId`) and deletes the scratch copy.
    void RecallSavedState(int statusTextId);

    // A critical message, then the run ends through the error path.
    [[noreturn]] void abortWith(const QString &message);
    // The same after the system beep, for the set-up faults the operator must notice.
    [[noreturn]] void beepAndAbortWith(const QString &message);

private:
    float narrowOffset(bool applyNarrowOffset) const;
    // Paces the test set after a save, recall or screen change; the answer
    // itself is not used.
    void readOperationCondition();

    RunState &m_state;
    TestSetState &m_testSet;
    VeskUtils &m_utils;
    OmbusControl &m_link;
    Dialogs &m_dialogs;
    // The last operation condition read: a read starts from the one before,
    // as the link keeps a value it was not sent.
    double m_operationCondition = 0;
};

} // namespace vesk
