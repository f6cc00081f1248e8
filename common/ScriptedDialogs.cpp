#include "ScriptedDialogs.h"

namespace vesk {

Dialogs::Answer ScriptedDialogs::messageBox(const QString &text, const QString &title, Buttons buttons,
                                            Icon icon, int defaultButton)
{
    m_asked.append({Kind::Message, text, title, buttons, icon, defaultButton, {}});
    if (!m_messageAnswers.isEmpty())
        return m_messageAnswers.dequeue();
    return answerOfButton(buttons, defaultButton);
}

std::optional<QString> ScriptedDialogs::inputBox(const QString &prompt, const QString &title,
                                                 const QString &defaultText)
{
    m_asked.append({Kind::Input, prompt, title, Buttons::OkCancel, Icon::None, 1, defaultText});
    if (!m_inputAnswers.isEmpty())
        return m_inputAnswers.dequeue();
    return std::nullopt;
}

std::optional<Dialogs::ChosenFile> ScriptedDialogs::fileAnswer(Kind kind, const FileChoice &choice)
{
    m_asked.append({kind, choice.title, choice.title, Buttons::OkCancel, Icon::None, 1, choice.filter,
                    choice.filterIndex});
    if (m_fileAnswers.isEmpty())
        return std::nullopt;
    const FileAnswer answer = m_fileAnswers.dequeue();
    if (!answer.path)
        return std::nullopt;
    return ChosenFile{*answer.path, answer.filterIndex > 0 ? answer.filterIndex : choice.filterIndex};
}

std::optional<QString> ScriptedDialogs::openFile(const FileChoice &choice)
{
    return pathOf(fileAnswer(Kind::Open, choice));
}

std::optional<Dialogs::ChosenFile> ScriptedDialogs::saveFile(const FileChoice &choice)
{
    return fileAnswer(Kind::Save, choice);
}

void ScriptedDialogs::setBusy(bool busy)
{
    m_busyDepth += busy ? 1 : -1;
    if (m_busyDepth < 0)
        m_busyDepth = 0;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Asked &a : m_asked)
        if (a.kind == Kind::Message)
            texts.append(a.text);
    return texts;
}

} // namespace vesk
