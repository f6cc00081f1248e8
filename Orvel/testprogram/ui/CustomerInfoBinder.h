#pragma once

#include "ResultInformation.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QWidget;

namespace Ui {
class RunTestPlanTab;
}

namespace vesk {

class TitleBox;
class frmInfo;

// The Run tab's customer fields and result lines as the operator works them:
// Enter moves to the next field, a field selects its text and shows its hint
// in the main status panel while it has the focus, the state entry rule on
// leaving the state field, Clear (store and operator stay), the toggle
// between customer fields and results list, and a click on a result line
// showing what the results-information database holds for its title.
class CustomerInfoBinder : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Ui::RunTestPlanTab &run;
        CatalogueText catalogue;
        // The main status panel, for the fields' hints.
        TitleBox &statusTitle;
        Database &resultsInfoDb;
        frmInfo &infoWindow;
        // Extended feature 0, "Allow Results Information".
        QCheckBox *resultsInfoFeature;
    };

    explicit CustomerInfoBinder(Parts parts, QObject *parent = nullptr);

    void cmdClearCustInfo_Click();
    void cmdView_Click();
    // Leaving the state field: cut to its width and added to the list once.
    void stateField_LostFocus();
    // Puts a state into the state field by the same rule, as if typed.
    static void enterState(QComboBox &state, const QString &typed);
    // A click on a result line: the popup when the feature allows it and no
    // run is on (the Start button shows).
    void lvwResults_ItemClick(const QString &lineText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> fields() const;

    Parts m_parts;
    ResultInformation m_resultInformation;
    bool m_hintShown = false;
};

} // namespace vesk
