#include "DemoTestSet.h"

#include "PrintInfo.h"
#include "RunState.h"
#include "VeskUtils.h"

namespace vesk {

namespace {
constexpr int TextContinue = 10452;
constexpr int TipContinueDemo = 12006;
constexpr int TextThisIsADemo = 13348;
constexpr int TextPressContinue = 13349;
} // namespace

DemoTestSet::DemoTestSet(RunState &state, VeskUtils &utils, std::function<qint32()> firstChannel)
    : m_state(state), m_utils(utils), m_firstChannel(std::move(firstChannel))
{
}

void DemoTestSet::InitializeTestSet(const QString &, int, int)
{
    m_state.setPhoneESN(QStringLiteral("DEMO1234 HEX"));
    m_state.TestSetModel = QStringLiteral("Test Set");
    m_state.TestSetFirmware = QStringLiteral("Z.99.99");
    m_state.TestSetSerial = QStringLiteral("1234567890");
    m_state.RunResults.Add(m_state.Text(TextThisIsADemo));
    m_state.RunResults.setVisible(true);

    SoftKeys &keys = m_state.RunSoftKeys;
    keys.setCaptions({m_state.Text(TextContinue)});
    keys.setReturnActions({QStringLiteral("Continue")});
    keys.setToolTipText({m_state.Text(TipContinueDemo)});
    if (m_state.RunInfo)
        m_state.RunInfo->NewTextBox(m_state.Text(TextPressContinue));
    keys.KeysOn();
    keys.WaitForPress([this] { m_utils.CheckAbort(); });

    if (fromVbBool(m_state.FirstStep)) {
        const qint32 channel = m_firstChannel ? m_firstChannel() : 0;
        m_state.CurrentChannel = qint16(qBound<qint32>(-32768, channel, 32767));
        m_state.setChannelBand(QStringLiteral("W"));
    }
    keys.KeysOff();
    if (m_state.RunInfo)
        m_state.RunInfo->ClearTextBox();
    m_state.StatusTitle.Clear();
}

void DemoTestSet::SelectChannelStandard(QString &)
{
    // In the station TestSetControl selects a demonstration's channel
    // standard and prints its channel headers itself; on its own a
    // demonstration changes channels without them.
}

} // namespace vesk
