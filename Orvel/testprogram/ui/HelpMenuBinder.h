#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QWidget;

namespace vesk {

class Dialogs;
class HelpWindow;

// The Help menu of the frame window: its About entry shows the About box
// modally over the frame, its contents entry the station's help in the help
// window (one window for every opening).
class HelpMenuBinder : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QAction *mnuHelpAbout;
        QAction *mnuVeskHelp;
        // The frame: the About box's parent, and the caption of the help's messages.
        QWidget *frame;
        Dialogs &dialogs;
        CatalogueText catalogue;
        QString programDir;
        // The system-information tool the machine settings name, "" for none.
        std::function<QString()> sysInfoPath;
    };

    explicit HelpMenuBinder(Parts parts, QObject *parent = nullptr);
    ~HelpMenuBinder() override;

    void mnuHelpAbout_Click();
    void mnuVeskHelp_Click();

    // The help window once the contents were opened, else null.
    HelpWindow *helpWindow() const;

private:
    Parts m_parts;
    QPointer<HelpWindow> m_helpWindow;
};

} // namespace vesk
