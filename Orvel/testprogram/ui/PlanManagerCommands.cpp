/*
 * Carries out the Define Test Plans tab's new, copy, delete and Temporary commands on a
 * BuildTestPlan store got from a callback and opened on demand at AppDataPath. Each command clears
 * m_failed, acts, then asks changed(), which needs both no own failure and the store's
 * DelAddFail() false, before it touches the current plan and refills the window's plan lists
 * through the Window callbacks. Deleting closes the shared AppDb connection around the store's
 * delete and reopens it afterwards.
 */
#include "PlanManagerCommands.h"

#include "FormText.h"

#include "Orvel/testprogram/data/BuildTestPlan.h"
#include "Orvel/testprogram/data/DatabaseErrorBox.h"
#include "Orvel/testprogram/data/DefPublics.h"
#include "common/AppError.h"
#include "common/Dialogs.h"
#include "common/EventWait.h"
#include "common/FixedText.h"

namespace vesk {

namespace {

constexpr int NameWidth = DefPublics::PlanNameWidth;

} // namespace

PlanManagerCommands::PlanManagerCommands(DefPublics &publics, Dialogs &dialogs,
                                         std::function<BuildTestPlan &()> store, Window window)
    : m_publics(publics), m_dialogs(dialogs), m_store(std::move(store)), m_window(std::move(window))
{
}

QString PlanManagerCommands::text(int id) const { return m_publics.Catalogue(id); }

BuildTestPlan &PlanManagerCommands::openStore()
{
    BuildTestPlan &store = m_store();
    if (!store.database().isOpen())
        store.Initialize(m_publics.AppDataPath);
    // Every call hands the store the current plan name.
    store.setCurrentTestPlanName(m_publics.CurrentTestPlan);
    return store;
}

bool PlanManagerCommands::changed() { return !m_failed && !fromVbBool(m_store().DelAddFail()); }

void PlanManagerCommands::madeCurrent(const QString &plan)
{
    // Held at the plan-name width, as DefPublics gives it.
    m_publics.CurrentTestPlan = FixedText(plan, NameWidth);
    m_window.FillTestPlanCombos();
    m_window.ShowPlan(m_publics.CurrentTestPlan);
}

void PlanManagerCommands::makePlan(Change change, int titleId, bool trimFirst)
{
    const std::optional<QString> answer = m_dialogs.inputBox(text(13010), text(titleId));
    const QString typed = answer.value_or(QString());
    // A new plan's name is trimmed before it is sized; a copy's name is not.
    const QString buffer =
        FormText::ReplaceQuotes(FixedText(trimFirst ? typed.trimmed() : typed, NameWidth), true);
    if (buffer.trimmed().isEmpty())
        return;
    m_failed = false;
    try {
        BuildTestPlan &store = openStore();
        if (change == Change::Copy)
            store.CopyTestPlan(buffer);
        else
            store.AddTestPlan(buffer);
    } catch (const AppError &error) {
        // Opening the store failed before it could say so itself.
        DatabaseErrorBox::show(m_dialogs, m_publics.Catalogue, error.description(), text(13023));
        return;
    }
    // A name already in use is told (13012/13013) and nothing becomes current.
    if (fromVbBool(m_store().Duplicate())) {
        m_dialogs.messageBox(text(13012), text(13013), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return;
    }
    if (changed())
        madeCurrent(buffer);
}

void PlanManagerCommands::cmdDefManCopy_Click() { makePlan(Change::Copy, 13011, false); }

void PlanManagerCommands::cmdDefManNew_Click() { makePlan(Change::Add, 13016, true); }

void PlanManagerCommands::deleteWithSharedConnectionClosed(const QString &plan)
{
    m_failed = false;
    // AppDb is closed before the delete and reopened after it, whatever the delete did.
    m_publics.AppDb.close();
    try {
        openStore().DeleteTestPlan(plan);
    } catch (const AppError &error) {
        m_failed = true;
        DatabaseErrorBox::show(m_dialogs, m_publics.Catalogue, error.description(), text(13095));
    }
    try {
        // A failed reopen sets m_failed too, so changed() stops the caller and AppDbOpen records
        // the closed connection.
        m_publics.AppDb.open(m_publics.AppDataPath.trimmed());
        m_publics.AppDbOpen = VbTrue;
    } catch (const AppError &error) {
        m_failed = true;
        m_publics.AppDbOpen = VbFalse;
        DatabaseErrorBox::show(m_dialogs, m_publics.Catalogue, error.description(), text(13095));
    }
}

void PlanManagerCommands::cmdDefManDel_Click()
{
    const Dialogs::Answer answer =
        m_dialogs.messageBox(text(13014), text(13015), Dialogs::Buttons::YesNo, Dialogs::Icon::Exclamation);
    // The window catches up before the answer is acted on.
    EventWait::processPendingEvents();
    if (answer != Dialogs::Answer::Yes)
        return;
    deleteWithSharedConnectionClosed(m_publics.CurrentTestPlan);
    if (!changed())
        return;
    // The fill may choose another plan; it is shown only when one was chosen.
    m_publics.CurrentTestPlan.clear();
    m_window.FillTestPlanCombos();
    if (!m_publics.CurrentTestPlan.trimmed().isEmpty())
        m_window.ShowPlan(m_publics.CurrentTestPlan);
}

void PlanManagerCommands::cmdDefManTemp_Click()
{
    const QString buffer = TemporaryPlan;
    m_failed = false;
    try {
        openStore().CopyTestPlan(buffer);
        // A Temporary plan already exists: on Yes it is deleted and the copy tried again.
        if (fromVbBool(m_store().Duplicate())) {
            const Dialogs::Answer answer = m_dialogs.messageBox(
                text(13017), text(13018), Dialogs::Buttons::YesNo, Dialogs::Icon::Exclamation);
            if (answer != Dialogs::Answer::Yes)
                return;
            deleteWithSharedConnectionClosed(buffer);
            if (!changed())
                return;
            openStore().CopyTestPlan(buffer);
            // The old "Temporary" is gone even when the new copy failed.
            if (!changed())
                m_window.FillTestPlanCombos();
        }
    } catch (const AppError &error) {
        DatabaseErrorBox::show(m_dialogs, m_publics.Catalogue, error.description(), text(13023));
        return;
    }
    // Also stops a failed first copy when there was no duplicate.
    if (!changed())
        return;
    madeCurrent(buffer);
    // The window is asked to switch the Temporary command off.
    m_window.SetTemporaryEnabled(false);
}

} // namespace vesk
