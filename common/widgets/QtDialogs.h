#pragma once

#include "../Dialogs.h"

class QWidget;

namespace vesk {

// The program's dialogs: Qt's message box, input dialog and file dialogs.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    Answer messageBox(const QString &text, const QString &title, Buttons buttons, Icon icon,
                      int defaultButton) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    std::optional<QString> openFile(const FileChoice &choice) override;
    std::optional<ChosenFile> saveFile(const FileChoice &choice) override;
    void setBusy(bool busy) override;
    void beep() override;

    // "Text (*.a)|*.a|All (*.*)|*.*" -> "Text (*.a);;All (*.*)"
    static QString qtFilter(const QString &filter);
    // How wide a window must be for a window manager's title bar to show
    // all of `title` beside the window's icon and buttons.
    static int titleBarWidth(const QString &title);

private:
    QWidget *m_parent;
};

} // namespace vesk
