#pragma once

#include "Orvel/testprogram/data/BuildPathLoss.h"
#include "Orvel/testprogram/data/CatalogueText.h"

#include <QObject>
#include <functional>
#include <memory>

namespace Ui {
class ConfigurationTab;
}

namespace vesk {

class Dialogs;
class PathLossModel;
class PhoneModelsModel;
struct DefPublics;

// The Configuration tab's phone/path page: the path combo with its add, copy
// and delete buttons, the path-loss grid of the chosen path and the
// phone-model grid. The grids edit the path-loss database through models
// with their own connections, open while the tab is shown: the tab switch
// calls enterTab() and leaveTab().
class PathLossPage : public QObject {
    Q_OBJECT

public:
    // fillPhoneModels refills the Run tab's phone-model list.
    PathLossPage(Ui::ConfigurationTab &controls, DefPublics &publics, Dialogs &dialogs,
                 CatalogueText catalogue, std::function<void()> fillPhoneModels, QObject *parent = nullptr);
    ~PathLossPage() override;

    // Opens the store and the grids' connections and shows the current path.
    void enterTab();
    // Closes them again, removes repeated phone-model rows (telling the
    // operator) and refills the Run tab's list.
    void leaveTab();

    void cmdConfAddPathName_Click();
    void cmdConfCopyPathName_Click();
    void cmdConfDelPathName_Click();

    PathLossModel &pathLossModel() { return *m_pathLoss; }
    PhoneModelsModel &phonesModel() { return *m_phones; }
    BuildPathLoss &store() { return m_store; }

private:
    enum class Change { Add, Copy };
    void makePath(Change change);
    // Binds the grids to their models once the catalogue gives the captions.
    void bindGrids();
    void openModels();
    void closeModels();
    void LoadPathNames();
    void cmbConfPathNames_Click();
    // Runs a handler; an engine error it lets through is told (13070).
    void guarded(const std::function<void()> &handler);
    void tellError(const QString &description);
    // A phone-model name refused because another row has it.
    void tellNameTaken(const QString &name);

    Ui::ConfigurationTab &m_ui;
    DefPublics &m_publics;
    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
    std::function<void()> m_fillPhoneModels;
    BuildPathLoss m_store;
    std::unique_ptr<PathLossModel> m_pathLoss;
    std::unique_ptr<PhoneModelsModel> m_phones;
    bool m_tellingNameTaken = false;
};

} // namespace vesk
