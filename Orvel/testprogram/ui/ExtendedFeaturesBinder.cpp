#include "ExtendedFeaturesBinder.h"

#include "ConfigurationTab.h"
#include "ExtendedFeatures.h"
#include "GlobalParametersTab.h"
#include "ReportTab.h"
#include "RunTestPlanTab.h"
#include "TestLimitsParmsTab.h"
#include "frmChgPassword.h"
#include "frmPassword.h"

#include "Orvel/testprogram/data/PasswordStore.h"
#include "Orvel/testprogram/data/SettingsStore.h"
#include "Orvel/testprogram/run/RunState.h"
#include "common/FixedText.h"

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace vesk {

ExtendedFeaturesBinder::ExtendedFeaturesBinder(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_showModal([](QDialog &dialog) { dialog.exec(); })
{
    connect(m_parts.configTab->controls().cmdConfChgPswd, &QPushButton::clicked, this,
            &ExtendedFeaturesBinder::cmdConfChgPswd_Click);
    connect(m_parts.mnuViewExtFeatures, &QAction::triggered, this,
            &ExtendedFeaturesBinder::mnuViewExtFeatures_Click);
    connect(m_parts.mnuViewHideExt, &QAction::triggered, this, &ExtendedFeaturesBinder::mnuViewHideExt_Click);
}

PasswordSecrets ExtendedFeaturesBinder::passwordSecrets() const
{
    PasswordSecrets secrets;
    secrets.storedHash = m_parts.publics.StoredPassword;
    if (const SettingsStore *settings = m_parts.settings()) {
        secrets.masterHash = PasswordStore::MasterPasswordHash(*settings);
        secrets.accessCodeHash = PasswordStore::AccessCodeHash(*settings);
    }
    return secrets;
}

void ExtendedFeaturesBinder::mnuViewHideExt_Click()
{
    RunState &publics = m_parts.publics;
    if (publics.StoredPassword.isEmpty()) {
        frmChgPassword dialog(passwordSecrets(), m_passwordAttempts, m_parts.dialogs, publics.Catalogue,
                              m_parts.form);
        m_showModal(dialog);
        QCoreApplication::processEvents();
        if (!dialog.Changed())
            return;
        publics.StoredPassword = dialog.NewPasswordHash();
        // Saved at once: a password that only lived until the next save could
        // be lost to a crash while the features are already hidden behind it.
        m_parts.saveSettings();
    }
    applyFeatureView(true);
}

void ExtendedFeaturesBinder::ShowAllFeatures() { applyFeatureView(false); }

void ExtendedFeaturesBinder::applyFeatureView(bool restricted)
{
    const ExtendedFeatures::View view =
        restricted ? ExtendedFeatures::Restricted(m_parts.featureBoxes()) : ExtendedFeatures::Full();
    // The run tab first: hiding the current tab would make Qt choose another
    // one and run that tab's actions.
    if (restricted)
        m_parts.tabs->setCurrentIndex(0);
    for (int k = 1; k < ExtendedFeatures::TabCount; ++k)
        m_parts.tabs->setTabVisible(k, view.tabVisible[size_t(k)]);
    m_parts.reportTab->controls().fraSearchType->setVisible(view.searchType);
    m_parts.limitsTab->controls().fraSpecs->setVisible(view.specs);
    m_parts.limitsTab->controls().fraParms->setVisible(view.parms);
    m_parts.globalsTab->controls().fraGlobals->setVisible(view.globals);
    m_parts.testFrame->setVisible(view.testFrame);
    m_parts.configTab->setCategories(view.categories, m_parts.publics.Catalogue);
    if (restricted) {
        const auto &run = m_parts.runTab->controls();
        for (QWidget *frame : {static_cast<QWidget *>(run.fraStart), static_cast<QWidget *>(run.fraUserInfo),
                               static_cast<QWidget *>(run.fraCustCntl)})
            frame->update();
    }
    m_parts.mnuViewExtFeatures->setEnabled(restricted);
    m_parts.mnuViewHideExt->setEnabled(!restricted);
}

void ExtendedFeaturesBinder::mnuViewExtFeatures_Click()
{
    RunState &publics = m_parts.publics;
    frmPassword dialog(passwordSecrets(), m_passwordAttempts, m_parts.dialogs, publics.Catalogue,
                       m_parts.form);
    m_showModal(dialog);
    if (dialog.DemoModeAsked())
        publics.DemoMode = VbTrue;
    if (!dialog.Granted())
        return;
    ShowAllFeatures();
    m_parts.tabs->setCurrentIndex(5);
    m_parts.configTab->controls().lstConfigs->setCurrentRow(ExtendedFeatures::FullStateCategoryRow);
}

void ExtendedFeaturesBinder::cmdConfChgPswd_Click()
{
    RunState &publics = m_parts.publics;
    frmChgPassword dialog(passwordSecrets(), m_passwordAttempts, m_parts.dialogs, publics.Catalogue,
                          m_parts.form);
    m_showModal(dialog);
    if (dialog.Changed())
        publics.StoredPassword = dialog.NewPasswordHash();
    m_parts.saveSettings();
}

} // namespace vesk
