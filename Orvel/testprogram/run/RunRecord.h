#pragma once

#include "Orvel/testprogram/data/RunResultsSource.h"

namespace vesk {

class RunWindow;
struct RunState;

// A finished run as the results store reads it: the run state, the results
// list and the main window's customer fields.
class RunRecord : public RunResultsSource {
public:
    RunRecord(const RunState &state, const RunWindow &window) : m_state(state), m_window(window) {}

    QString phoneType() const override;
    QString customerInfo(int index) const override;
    QString customerState() const override;
    QString phoneNumber() const override;
    QString altPhoneNumber() const override;
    bool doNotShowMeasuredValue() const override;
    bool doNotShowLimits() const override;
    QString phoneESN() const override;
    qint32 passCount() const override;
    qint32 failCount() const override;
    QString testSetModel() const override;
    QString testSetFirmware() const override;
    QString testSetSerial() const override;
    bool terminatedByError() const override;
    int resultLineCount() const override;
    ResultLine resultLine(int index) const override;

private:
    const RunState &m_state;
    const RunWindow &m_window;
};

} // namespace vesk
