#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"

#include <QApplication>
#include <functional>

namespace vesk {

class Dialogs;

// The station's application object. Every handler catches the errors it
// expects; an error that still leaves one reaches this object's event
// delivery, which reports it ("The following error occurred:" and its
// description) and lets the program go on, so an error never ends the
// process and loses what the shut-down saves.
class VeskApplication : public QApplication {
    Q_OBJECT
public:
    VeskApplication(int &argc, char **argv);

    // Where the report goes: the program's dialogs, the texts from the
    // catalogue once it exists (an empty function, or one that fails, leaves
    // the description alone). Until set, reports go to the standard error.
    void setErrorReport(Dialogs *dialogs, std::function<CatalogueText()> catalogue);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void report(const QString &description);

    Dialogs *m_dialogs = nullptr;
    std::function<CatalogueText()> m_catalogue;
    bool m_reporting = false;
};

} // namespace vesk
