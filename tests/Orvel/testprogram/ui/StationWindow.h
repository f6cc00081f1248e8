#pragma once

#include "SoftKeyHand.h"
#include "StationCopy.h"
#include "tests/Orvel/testprogram/data/SettingsFixture.h"
#include "tests/common/PeerTiming.h"

#include "Orvel/testprogram/ui/frmMDIVesk.h"
#include "Orvel/testprogram/ui/frmVeskExec.h"

#include "common/ScriptedDialogs.h"

#include <QRect>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace vesk::test {

// A rectangle as "x,y widthxheight", for a failure's message.
inline QString placeText(const QRect &place)
{
    return QStringLiteral("%1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
}

// The program's window over a station copy of its own, with settings files and
// scripted dialogs that touch nothing outside the test. Tests derive their own
// fixture from it and add the helpers only they need.
struct StationWindow {
    struct Options {
        // The machine settings file's content before the start (none: the default file).
        QByteArray machineIni = {};
        // The same for the user's settings file (none: a new user).
        QByteArray userIni = {};
        // Changes the copy before the window opens it (extra folders, plan edits).
        std::function<void(StationCopy &, ScriptedDialogs &)> prepare = {};
        // Form_Load in the constructor; a station that does not start stops the test.
        bool load = false;
        // find() stops the test on a missing control instead of answering null.
        bool strictFind = false;
    };

    SettingsFiles settings;
    StationCopy files;
    ScriptedDialogs dialogs;

private:
    Options m_options;
    std::unique_ptr<frmMDIVesk> m_window;

public:
    frmMDIVesk &frame;
    frmVeskExec &form;
    // Answers the prompts of a run as an operator would, once started.
    QTimer operatorHand;

    StationWindow() : StationWindow(Options{}) {}
    explicit StationWindow(Options options)
        : m_options(std::move(options)), m_window(openWindow()), frame(*m_window), form(frame.mainForm())
    {
        if (m_options.load && !form.Form_Load())
            qFatal("the station copy did not start");
    }
    StationWindow(const StationWindow &) = delete;
    StationWindow &operator=(const StationWindow &) = delete;

    bool load() { return form.Form_Load(); }
    // Shown and exposed; `active` waits for the focus too, which the editors need
    // to end their edits on focus changes. The window system answers in its
    // own time: as long as a busy machine needs, not Qt Test's five seconds.
    bool show(bool active = false)
    {
        frame.show();
        if (!active)
            return QTest::qWaitForWindowExposed(&frame, PeerWaitMs);
        frame.activateWindow();
        return QTest::qWaitForWindowActive(&frame, PeerWaitMs);
    }
    // Under a window manager: the frame shown, framed (its title bar given)
    // and as `placed` says. The manager works in its own time, so this waits
    // for it, in real time.
    bool settlesWith(const std::function<bool()> &placed = [] { return true; })
    {
        return test::waitReal([&] {
            const QWindow *window = frame.windowHandle();
            return window && window->isExposed() && window->frameMargins().top() > 0 && placed();
        });
    }
    // The screen's area that windows may take (without panels and docks).
    QRect available() const { return frame.screen()->availableGeometry(); }
    // Where the frame stands, for a failure's message: the whole of it (title
    // bar and border included), its inside, whether it is maximised, the
    // normal place it returns to, and the screen's free area.
    QString where() const
    {
        return QStringLiteral("frame %1 (inside %2)%3, normally %4, on free area %5")
            .arg(placeText(frame.frameGeometry()), placeText(frame.geometry()),
                 frame.isMaximized() ? QStringLiteral(" maximised") : QString(),
                 placeText(frame.normalGeometry()), placeText(available()));
    }
    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        T *found = frame.findChild<T *>(name);
        if (!found && m_options.strictFind)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QString text(int id) const { return form.publics().Catalogue(id); }
    QString panel(int index) const { return frame.statusPanel(index)->text(); }
    // `act` runs every `intervalMs`; by default the first soft key shown is pressed.
    void startOperatorHand(int intervalMs, std::function<void()> act = {})
    {
        if (!act)
            act = [this] { pressFirstSoftKey(frame); };
        QObject::connect(&operatorHand, &QTimer::timeout, std::move(act));
        operatorHand.start(intervalMs);
    }

private:
    std::unique_ptr<frmMDIVesk> openWindow()
    {
        if (!m_options.machineIni.isEmpty())
            SettingsFiles::write(settings.machinePath(), m_options.machineIni);
        if (!m_options.userIni.isEmpty())
            SettingsFiles::write(settings.userPath(), m_options.userIni);
        if (m_options.prepare)
            m_options.prepare(files, dialogs);
        return std::make_unique<frmMDIVesk>(dialogs, files.root(), settings.files());
    }
};

} // namespace vesk::test
