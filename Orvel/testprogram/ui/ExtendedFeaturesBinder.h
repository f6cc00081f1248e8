#pragma once

#include "Orvel/testprogram/data/MainFormSettings.h"
#include "PasswordAttempts.h"
#include "PasswordCheck.h"

#include <QObject>
#include <array>
#include <functional>

class QAction;
class QDialog;
class QTabWidget;
class QWidget;

namespace vesk {

class ConfigurationTab;
class Dialogs;
class GlobalParametersTab;
class ReportTab;
struct RunState;
class RunTestPlanTab;
class SettingsStore;
class TestLimitsParmsTab;

// The extended features of the main form: the View menu's two entries, the
// password that guards the full state and the Configuration tab's button
// that changes it. The restricted state shows only the features ticked on
// the Configuration tab; the full state shows every tab, frame and category.
class ExtendedFeaturesBinder : public QObject {
    Q_OBJECT
public:
    using FeatureBoxes = std::array<qint16, MainFormSettings::FeatureBoxCount>;

    struct Parts {
        RunState &publics;
        Dialogs &dialogs;
        // The password dialogs' parent.
        QWidget *form;
        QTabWidget *tabs;
        RunTestPlanTab *runTab;
        ReportTab *reportTab;
        TestLimitsParmsTab *limitsTab;
        GlobalParametersTab *globalsTab;
        ConfigurationTab *configTab;
        QWidget *testFrame;
        QAction *mnuViewExtFeatures;
        QAction *mnuViewHideExt;
        // The Configuration tab's feature boxes as they stand.
        std::function<FeatureBoxes()> featureBoxes;
        // The settings store once start-up loaded it, else null.
        std::function<const SettingsStore *()> settings;
        // Writes the settings from the form's controls.
        std::function<void()> saveSettings;
    };

    explicit ExtendedFeaturesBinder(Parts parts, QObject *parent = nullptr);

    // The restricted state. With no password set, one is asked for first;
    // cancelled, nothing changes.
    void mnuViewHideExt_Click();
    // The full state.
    void ShowAllFeatures();
    // Asks for the password; granted, the full state with the Configuration
    // tab current and "Results Information" selected.
    void mnuViewExtFeatures_Click();
    // Sets or changes the password and saves the settings at once.
    void cmdConfChgPswd_Click();

    // How a dialog is shown modally (exec by default); tests fill and close it instead.
    void setModalRunner(std::function<void(QDialog &)> runner) { m_showModal = std::move(runner); }
    // The clock of the wait after a wrong password (milliseconds, monotonic).
    void setPasswordClock(PasswordAttempts::Clock clock)
    {
        m_passwordAttempts = PasswordAttempts(std::move(clock));
    }
    const PasswordAttempts &passwordAttempts() const { return m_passwordAttempts; }

private:
    void applyFeatureView(bool restricted);
    PasswordSecrets passwordSecrets() const;

    Parts m_parts;
    PasswordAttempts m_passwordAttempts;
    std::function<void(QDialog &)> m_showModal;
};

} // namespace vesk
