#pragma once

#include "Orvel/testprogram/data/MainFormSettings.h"

#include <array>
#include <optional>

namespace vesk {

class CaptionLoader;
class ConfigurationTab;
class ReportTab;
class frmMDIVesk;
class RunTestPlanTab;
class TestInterface;
struct RunState;

// The main window's stored settings on its controls: the loaded values put
// into the tabs, the frame and the run state, and read back for saving.
class SettingsControls {
public:
    using FeatureBoxes = std::array<qint16, MainFormSettings::FeatureBoxCount>;

    struct Parts {
        RunState &publics;
        frmMDIVesk *frame;
        RunTestPlanTab *runTab;
        ReportTab *reportTab;
        ConfigurationTab *configTab;
        TestInterface *testFrame;
        // Finds the controls known only by name (the numbered boxes and lists).
        const CaptionLoader &controls;
    };

    explicit SettingsControls(Parts parts);

    // Setting an option runs its handler, as the operator's click would.
    void apply(const MainFormSettings &settings);
    // The controls' values over `settings`, so values the window does not
    // show are written back unchanged.
    MainFormSettings read(MainFormSettings settings) const;
    // The Configuration tab's feature boxes (0 clear, 1 ticked, 2 grey).
    FeatureBoxes featureBoxes() const;
    // The export format the loaded settings chose, if any.
    std::optional<int> savedFileFormat() const { return m_savedFileFormat; }
    // What the operator is to be told about the saved serial port when the
    // last apply could not keep it as saved (its device moved or is gone).
    const QString &serialPortNotice() const { return m_serialPortNotice; }

private:
    Parts m_parts;
    std::optional<int> m_savedFileFormat;
    QString m_serialPortNotice;
};

} // namespace vesk
