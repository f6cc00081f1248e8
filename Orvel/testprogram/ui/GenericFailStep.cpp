#include "GenericFailStep.h"

#include "frmGenericFailTest.h"

#include "Orvel/testprogram/run/RunState.h"

namespace vesk {

GenericFailStep::GenericFailStep(RunState &state, Dialogs &dialogs, QWidget *parentWindow)
    : m_state(state), m_dialogs(dialogs), m_parentWindow(parentWindow)
{
}

void GenericFailStep::run()
{
    GenericFailRunState record{
        m_state.PhoneESN,
        m_state.FailCount,
        m_state.StopRequested,
        [this](const QString &text) { m_state.FailedTitle.Title(text); },
        [this](const QString &title, const QString &measured) { m_state.RunResults.Add(title, measured); },
        FailureCodes::Room::in(m_state.ResultsDb)};
    frmGenericFailTest form(m_state.FailureCodesDb, std::move(record), m_dialogs, m_state.Catalogue,
                            m_parentWindow);
    form.Form_Load();
    form.exec();
}

} // namespace vesk
