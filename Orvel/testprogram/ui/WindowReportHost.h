#pragma once

#include "Orvel/testprogram/ui/reports/ReportHost.h"

#include <functional>

class QComboBox;
class QWidget;

namespace vesk {

class frmViewResults;
struct RunState;

// The report commands' view of the main window: the run information line
// while the database is searched, the Configuration tab's export list, the
// preview in the frame's second child window, and the frame and main form
// that a preview covers.
class WindowReportHost : public ReportHost {
public:
    // `applyMaximizeRule` greys the frame's Maximize command when the
    // settings want it so; it must be safe to call any number of times.
    WindowReportHost(RunState &state, QWidget &frame, QWidget &mainForm, frmViewResults &previewWindow,
                     QComboBox &exportTypes, std::function<void()> applyMaximizeRule);

    void showWaitInfo(const QString &text) override;
    void hideWaitInfo() override;
    std::optional<int> selectedExportCode() override;
    int selectFirstExportType() override;
    void openPreview(const QString &caption) override;
    void showPreview(const ShownReport &report) override;
    void closePreview() override;
    void keepFrameGeometry() override;
    void hideMainForm() override;

private:
    RunState &m_state;
    QWidget &m_frame;
    QWidget &m_mainForm;
    frmViewResults &m_previewWindow;
    QComboBox &m_exportTypes;
    std::function<void()> m_applyMaximizeRule;
};

} // namespace vesk
