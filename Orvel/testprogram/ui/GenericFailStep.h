#pragma once

#include "GenericFailRecord.h"

#include "Orvel/testprogram/data/CatalogueText.h"

class QWidget;

namespace vesk {

class Dialogs;
struct RunState;

// The run's generic failure step as the window does it: the operator records
// the phone's failure in frmGenericFailTest instead of a simulated value.
// Done adds the record's lines and one failure; Cancel (or closing the form)
// asks the run to stop. A fresh form each time, so each record starts empty.
class GenericFailStep {
public:
    GenericFailStep(RunState &state, Dialogs &dialogs, QWidget *parentWindow);

    // Shows the form modally; errors reading the failure codes pass to the run.
    void run();

    // The run state a record writes: the ESN, the failure count and its
    // panel, the stop request, and the run's results list.
    static GenericFailRunState recordState(RunState &state);

private:
    RunState &m_state;
    Dialogs &m_dialogs;
    QWidget *m_parentWindow;
};

} // namespace vesk
