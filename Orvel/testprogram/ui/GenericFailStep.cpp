#include "GenericFailStep.h"

#include "frmGenericFailTest.h"

#include "Orvel/testprogram/run/RunState.h"

namespace vesk {

GenericFailStep::GenericFailStep(RunState &state, Dialogs &dialogs, QWidget *parentWindow)
    : m_state(state), m_dialogs(dialogs), m_parentWindow(parentWindow)
{
}

GenericFailRunState GenericFailStep::recordState(RunState &state)
{
    return {state.PhoneESN,
            state.FailCount,
            state.StopRequested,
            [&state](const QString &text) { state.FailedTitle.Title(text); },
            [&state](const QString &title) { state.RunResults.Add(title); },
            [&state](const QString &description, const QString &code) {
                state.RunResults.AddFailureCode(description, code);
            },
            FailureCodes::Room::in(state.ResultsDb)};
}

void GenericFailStep::run()
{
    frmGenericFailTest form(m_state.FailureCodesDb, recordState(m_state), m_dialogs, m_state.Catalogue,
                            m_parentWindow);
    form.Form_Load();
    form.exec();
}

} // namespace vesk
