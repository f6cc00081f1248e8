#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"

#include <QObject>

namespace Ui {
class ConfigurationTab;
}

namespace vesk {

class Dialogs;
struct DefPublics;

// The Configuration tab's failure-codes page: the text of "description~code"
// lines and its save button, which replaces the stored list by the text's
// lines (or refuses the text and keeps the list).
class FailureCodesPage : public QObject {
    Q_OBJECT

public:
    FailureCodesPage(Ui::ConfigurationTab &controls, DefPublics &publics, Dialogs &dialogs,
                     CatalogueText catalogue, QObject *parent = nullptr);

    void cmdSaveFailureCodes_Click();

private:
    Ui::ConfigurationTab &m_ui;
    DefPublics &m_publics;
    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
};

} // namespace vesk
