#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"

#include <QString>
#include <functional>

namespace vesk {

class Dialogs;

// The Help menu's contents command: the station's HTML help, which lies in
// the Help folder of its install root, shown in a help window.
class VeskHelp {
public:
    // Shows a help file's contents; throws AppError when it cannot.
    using Viewer = std::function<void(const QString &helpFile)>;

    VeskHelp(Dialogs &dialogs, CatalogueText catalogue, QString programDir, Viewer showContents);

    // The help file of the station the program belongs to.
    static QString HelpFile(const QString &programDir);

    // Opens the contents. A station without help gets 13029 under the main
    // form's caption; a viewer's error is shown as it is. True when shown.
    bool mnuVeskHelp_Click(const QString &mainFormCaption);

private:
    Dialogs &m_dialogs;
    CatalogueText m_catalogue;
    QString m_programDir;
    Viewer m_showContents;
};

} // namespace vesk
