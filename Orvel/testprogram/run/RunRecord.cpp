/*
 * Answers the results store's questions about a finished run by reading live values: customer and
 * display fields from the main window, and identity, counts, the termination flag and result lines
 * from the run state. It keeps references only, so each answer is the value at the time of the
 * call, and it must not outlive the state or the window.
 */
#include "RunRecord.h"

#include "RunState.h"
#include "RunWindow.h"

namespace vesk {

QString RunRecord::phoneType() const { return m_window.phoneType(); }
QString RunRecord::customerInfo(int index) const { return m_window.customerInfo(index); }
QString RunRecord::customerState() const { return m_window.customerState(); }
QString RunRecord::phoneNumber() const { return m_window.phoneNumber(); }
QString RunRecord::altPhoneNumber() const { return m_window.altPhoneNumber(); }
bool RunRecord::doNotShowMeasuredValue() const { return m_window.doNotShowMeasuredValue(); }
bool RunRecord::doNotShowLimits() const { return m_window.doNotShowLimits(); }
QString RunRecord::phoneESN() const { return m_state.PhoneESN; }
qint32 RunRecord::passCount() const { return m_state.PassCount; }
qint32 RunRecord::failCount() const { return m_state.FailCount; }
QString RunRecord::testSetModel() const { return m_state.TestSetModel; }
QString RunRecord::testSetFirmware() const { return m_state.TestSetFirmware; }
QString RunRecord::testSetSerial() const { return m_state.TestSetSerial; }
// The stored VbBool is converted to bool for the store.
bool RunRecord::terminatedByError() const { return fromVbBool(m_state.TerminatedByError); }
int RunRecord::resultLineCount() const { return m_state.RunResults.count(); }
ResultLine RunRecord::resultLine(int index) const { return m_state.RunResults.line(index); }

} // namespace vesk
