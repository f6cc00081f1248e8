#include "MergeCommand.h"

#include "DatabaseErrorBox.h"
#include "common/EventWait.h"

#include <QFileInfo>

namespace vesk {

MergeCommand::MergeCommand(DefPublics &publics, Dialogs &dialogs, MergeAppDB &merge)
    : m_publics(publics), m_dialogs(dialogs), m_merge(merge)
{
}

QString MergeCommand::cmdSource_Click(const QString &currentSource)
{
    Dialogs::FileChoice choice;
    choice.title = QStringLiteral("Merge Test Plan Database Source File");
    choice.filter = QStringLiteral("Database files (*.mdb)|*.mdb|(*.*)|*.*");
    choice.filterIndex = 1;
    choice.initialDir = QFileInfo(m_publics.AppDataPath).absolutePath();
    const std::optional<QString> chosen = m_dialogs.openFile(choice);
    EventWait::processPendingEvents();
    return chosen && !chosen->isEmpty() ? *chosen : currentSource;
}

MergeCommand::Result MergeCommand::cmdMergeDB_Click(const QString &sourceText)
{
    // Only an empty box is refused here; blanks reach the merge, which
    // refuses them with the file's own message.
    if (sourceText.isEmpty()) {
        m_dialogs.messageBox(text(13505), QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return Result::NotStarted;
    }
    m_publics.AppDb.close();
    m_publics.AppDbOpen = VbFalse;
    const MergeAppDB::Outcome outcome = m_merge.MergeTestPlans(sourceText, m_publics.AppDataPath);
    try {
        m_publics.AppDb.open(m_publics.AppDataPath);
        m_publics.AppDbOpen = VbTrue;
    } catch (const AppError &error) {
        DatabaseErrorBox::show(
            m_dialogs, [this](int id) { return text(id); }, error.description(), text(13021));
    }
    switch (outcome) {
    case MergeAppDB::Outcome::Merged:
        m_publics.CurrentTestPlan = QString(DefPublics::PlanNameWidth, u' ');
        return Result::Merged;
    case MergeAppDB::Outcome::Cancelled: return Result::Cancelled;
    case MergeAppDB::Outcome::Failed: break;
    }
    return Result::Failed;
}

} // namespace vesk
