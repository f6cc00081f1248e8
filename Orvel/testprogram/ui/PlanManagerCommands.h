#pragma once

#include <QString>
#include <functional>

namespace vesk {

class BuildTestPlan;
class Dialogs;
struct DefPublics;

// The plan manager's four commands (New, Copy, Delete, Temporary): they ask
// the operator, change the plans through the plan store and then have the
// window refresh its plan lists. No widgets: the window hands in what it does.
//
// A typed name is held as 25 characters (cut or padded) with its quotes
// replaced by "^"; the store checks it further and tells the operator why a
// name cannot be used. A store failure (the store has shown its message)
// leaves the current plan and the lists as they were. Deleting closes the
// shared application connection while the store compacts the file, and
// reopens it whatever happened.
class PlanManagerCommands {
public:
    struct Window {
        // Refills the four plan lists (and enables what depends on a plan).
        std::function<void()> FillTestPlanCombos;
        // Makes the Define Test Plans tab show this plan.
        std::function<void(const QString &plan)> ShowPlan;
        std::function<void(bool enabled)> SetTemporaryEnabled;
    };

    PlanManagerCommands(DefPublics &publics, Dialogs &dialogs, std::function<BuildTestPlan &()> store,
                        Window window);

    void cmdDefManCopy_Click();
    void cmdDefManNew_Click();
    void cmdDefManDel_Click();
    void cmdDefManTemp_Click();

    static inline const QString TemporaryPlan = QStringLiteral("Temporary");

private:
    enum class Change { Add, Copy };
    // Asks for a name and adds or copies a plan under it.
    void makePlan(Change change, int titleId, bool trimFirst);
    // The store's own connection is open on the application database and
    // names the current plan as its source.
    BuildTestPlan &openStore();
    // Runs a delete of the store with the shared connection closed; the
    // connection is reopened afterwards, also when the delete failed.
    void deleteWithSharedConnectionClosed(const QString &plan);
    // The store's flags say the last change went through.
    bool changed();
    void madeCurrent(const QString &plan);
    QString text(int id) const;

    DefPublics &m_publics;
    Dialogs &m_dialogs;
    std::function<BuildTestPlan &()> m_store;
    Window m_window;
    // A failure outside the store's own handling (for example the reopen).
    bool m_failed = false;
};

} // namespace vesk
