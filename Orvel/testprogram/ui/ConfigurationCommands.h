#pragma once

#include <QObject>
#include <functional>

class QAction;

namespace vesk {

class ConfigurationTab;
class Dialogs;
class Lexdeck;
struct RunState;

// The Configuration tab's commands on the results database: clear, copy
// (also the File menu's save entry), repair, and the check of the most
// records to keep when its box is left. A command's failure is told to the
// operator, never the end of the program.
class ConfigurationCommands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        RunState &publics;
        Dialogs &dialogs;
        ConfigurationTab *configTab;
        QAction *mnuSaveResultsDB;
        // The catalogue once start-up created it, else null.
        std::function<const Lexdeck *()> catalogue;
    };

    explicit ConfigurationCommands(Parts parts, QObject *parent = nullptr);

    void txtConfSaveMax_LostFocus();

private:
    void runCommand(const std::function<void()> &command);

    Parts m_parts;
};

} // namespace vesk
