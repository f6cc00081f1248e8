/*
 * Forwards each title change to the attached status-bar panel; every call goes through panel(),
 * which throws when no panel has been set through setPanel.
 */
#include "TitleBox.h"

#include "DisplayErrors.h"
#include "TitlePanel.h"

#include "common/AppError.h"

namespace vesk {

TitlePanel &TitleBox::panel() const
{
    if (!m_panel)
        throw DisplayErrors::objectNotSet(QStringLiteral("TitleBox: status-bar panel"));
    return *m_panel;
}

void TitleBox::Clear() { panel().setText(QString()); }

void TitleBox::Title(const QString &text) { panel().setText(text.trimmed()); }

void TitleBox::RunningTitle(const QString &text)
{
    panel().setText(text.trimmed() + QStringLiteral(" . . ."));
}

} // namespace vesk
