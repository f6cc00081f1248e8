#pragma once

#include <QString>
#include <optional>

namespace vesk {

// Message boxes, input boxes, file choices, the busy cursor and the beep. The program
// hands Qt's implementation down; tests hand a scripted one that records what
// was asked, so no test ever blocks on a modal box.
class Dialogs {
public:
    enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
    enum class Icon { None, Critical, Question, Exclamation, Information };
    // Numbered as the answers have always been numbered, since callers store them.
    enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

    struct FileChoice {
        QString title;
        // "Description|pattern|Description|pattern" pairs, e.g. "Database (*.mdb)|*.mdb"
        QString filter;
        int filterIndex = 1;
        QString initialDir;
        QString fileName;
    };

    // The file a save dialog was given: the name as typed, and the filter
    // ("Files of type") chosen when it was given, counting from 1 as
    // FileChoice::filterIndex does.
    struct ChosenFile {
        QString path;
        int filterIndex = 1;
    };

    virtual ~Dialogs() = default;

    // defaultButton counts from 1 (the first button of the set).
    virtual Answer messageBox(const QString &text, const QString &title, Buttons buttons = Buttons::Ok,
                              Icon icon = Icon::None, int defaultButton = 1) = 0;
    // No value when the operator cancels.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText = QString()) = 0;
    virtual std::optional<QString> openFile(const FileChoice &choice) = 0;
    virtual std::optional<ChosenFile> saveFile(const FileChoice &choice) = 0;
    virtual void setBusy(bool busy) = 0;
    // The system's warning sound, before a question or a message that needs
    // the operator's attention.
    virtual void beep() = 0;

    // The answer a button set gives for its n-th button (counting from 1).
    static Answer answerOfButton(Buttons buttons, int n);
    // A chosen file's name; none when the choice was cancelled.
    static std::optional<QString> pathOf(const std::optional<ChosenFile> &chosen)
    {
        return chosen ? std::optional<QString>(chosen->path) : std::nullopt;
    }
    // A control's caption as a box's title or text names it: without the mark
    // of its access key ("&Stop Testing" is "Stop Testing"; "&&" is one "&").
    static QString captionText(const QString &caption);
};

// Shows the busy cursor for its lifetime, whatever way the scope is left.
class BusyCursor {
public:
    explicit BusyCursor(Dialogs &dialogs) : m_dialogs(dialogs) { m_dialogs.setBusy(true); }
    ~BusyCursor() { m_dialogs.setBusy(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    Dialogs &m_dialogs;
};

} // namespace vesk
