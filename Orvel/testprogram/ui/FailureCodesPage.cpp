#include "FailureCodesPage.h"

#include "ui_ConfigurationTab.h"

#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/FailureCodes.h"

namespace vesk {

FailureCodesPage::FailureCodesPage(Ui::ConfigurationTab &controls, DefPublics &publics, Dialogs &dialogs,
                                   CatalogueText catalogue, QObject *parent)
    : QObject(parent), m_ui(controls), m_publics(publics), m_dialogs(dialogs),
      m_catalogue(std::move(catalogue))
{
    connect(m_ui.cmdSaveFailureCodes, &QAbstractButton::clicked, this,
            &FailureCodesPage::cmdSaveFailureCodes_Click);
}

void FailureCodesPage::cmdSaveFailureCodes_Click()
{
    // The store checks the whole text, refusing an entry that a run's results
    // line would not keep whole, and tells the operator the outcome; the box
    // keeps the operator's text either way.
    FailureCodes codes(m_publics.FailureCodesDb, m_dialogs, m_catalogue,
                       FailureCodes::Room::in(m_publics.ResultsDb));
    codes.SaveFailureCodes(m_ui.txtFailureCodes->toPlainText());
}

} // namespace vesk
