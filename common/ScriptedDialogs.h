#pragma once

#include "Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <variant>

namespace vesk {

// Dialogs for tests: answers come from a script in the order they are asked,
// and every question is recorded. An unscripted message box takes its default
// button; an unscripted input box or file choice is cancelled.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Input, Open, Save };

    struct Asked {
        Kind kind;
        QString text; // message or prompt; for file choices the dialog's title
        QString title;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        int defaultButton = 1;
        QString defaultText; // input box default, or the file dialog's filter
        int filterIndex = 1; // the filter a file dialog offered first
    };

    // Queue answers; each kind has its own queue.
    void answerMessage(Answer answer) { m_messageAnswers.enqueue(answer); }
    void answerInput(std::optional<QString> text) { m_inputAnswers.enqueue(std::move(text)); }
    // A file dialog's answer: a name (none for cancel), given with the filter
    // the dialog offered, or with the filter chosen in it (counting from 1).
    void answerFile(std::optional<QString> path) { m_fileAnswers.enqueue({std::move(path), 0}); }
    void answerFile(const QString &path, int filterIndex) { m_fileAnswers.enqueue({path, filterIndex}); }

    Answer messageBox(const QString &text, const QString &title, Buttons buttons, Icon icon,
                      int defaultButton) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    std::optional<QString> openFile(const FileChoice &choice) override;
    std::optional<ChosenFile> saveFile(const FileChoice &choice) override;
    void setBusy(bool busy) override;
    // Counted: each beep is noted with the number of questions asked before it.
    void beep() override { m_beeps.append(int(m_asked.size())); }

    const QList<Asked> &asked() const { return m_asked; }
    // The texts of the message boxes shown, in order.
    QStringList messages() const;
    bool busy() const { return m_busyDepth > 0; }
    int busyDepth() const { return m_busyDepth; }
    // For each beep, how many questions had been asked before it: a beep right
    // before question i (counting from 0 in asked()) reads i.
    const QList<int> &beeps() const { return m_beeps; }
    void clear()
    {
        m_asked.clear();
        m_beeps.clear();
    }

private:
    QQueue<Answer> m_messageAnswers;
    QQueue<std::optional<QString>> m_inputAnswers;
    struct FileAnswer {
        std::optional<QString> path;
        int filterIndex; // 0: the one offered
    };
    // The next file answer (a cancel when none is scripted), the question recorded.
    std::optional<ChosenFile> fileAnswer(Kind kind, const FileChoice &choice);

    QQueue<FileAnswer> m_fileAnswers;
    QList<Asked> m_asked;
    QList<int> m_beeps;
    int m_busyDepth = 0;
};

} // namespace vesk
