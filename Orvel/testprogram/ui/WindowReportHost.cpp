#include "WindowReportHost.h"

#include "ReportPreview.h"

#include "Orvel/testprogram/run/PrintInfo.h"
#include "Orvel/testprogram/run/RunState.h"
#include "Orvel/testprogram/run/Twips.h"
#include "Orvel/testprogram/run/widgets/frmViewResults.h"
#include "Orvel/testprogram/ui/reports/ExportTypes.h"

#include <QComboBox>
#include <QTextDocument>

namespace vesk {

WindowReportHost::WindowReportHost(RunState &state, QWidget &frame, QWidget &mainForm,
                                   frmViewResults &previewWindow, QComboBox &exportTypes,
                                   std::function<void()> applyMaximizeRule)
    : m_state(state), m_frame(frame), m_mainForm(mainForm), m_previewWindow(previewWindow),
      m_exportTypes(exportTypes), m_applyMaximizeRule(std::move(applyMaximizeRule))
{
}

void WindowReportHost::showWaitInfo(const QString &text)
{
    if (m_state.RunInfo)
        m_state.RunInfo->NewTextBox(text);
}

void WindowReportHost::hideWaitInfo()
{
    if (m_state.RunInfo)
        m_state.RunInfo->setVisible(false);
}

std::optional<int> WindowReportHost::selectedExportCode()
{
    if (m_exportTypes.currentIndex() < 0)
        return std::nullopt;
    return m_exportTypes.currentData().toInt();
}

int WindowReportHost::selectFirstExportType()
{
    // An empty list (a catalogue offering no format) writes the first format of all.
    if (m_exportTypes.count() == 0)
        return ExportTypes::RecordStyle;
    m_exportTypes.setCurrentIndex(0);
    return m_exportTypes.currentData().toInt();
}

void WindowReportHost::openPreview(const QString &caption)
{
    m_previewWindow.load();
    m_previewWindow.setWindowTitle(caption);
    if (m_applyMaximizeRule)
        m_applyMaximizeRule();
}

void WindowReportHost::showPreview(const ShownReport &report)
{
    auto *preview = new ReportPreview(report);
    QObject::connect(preview, &ReportPreview::closeRequested, &m_previewWindow, &frmViewResults::close);
    m_previewWindow.hostPreview(preview);
}

void WindowReportHost::closePreview() { m_previewWindow.unload(); }

void WindowReportHost::keepFrameGeometry()
{
    // The outer corner (title bar and border included) and the inside's size:
    // where a frame at its normal place is put back. A maximised frame is only
    // maximised again; the window system keeps the normal place it returns to.
    m_state.FrameLeft = qint32(pixelsToTwips(m_frame.x()));
    m_state.FrameTop = qint32(pixelsToTwips(m_frame.y()));
    m_state.FrameWidth = qint32(pixelsToTwips(m_frame.width()));
    m_state.FrameHeight = qint32(pixelsToTwips(m_frame.height()));
    m_state.FrameMaximized = toVbBool(m_frame.isMaximized());
}

void WindowReportHost::hideMainForm() { m_mainForm.hide(); }

} // namespace vesk
