#pragma once

#include <QStringList>
#include <functional>
#include <optional>

namespace vesk {

class SoftKeysView;

// The on-screen keys by which a running plan asks the operator to choose. The
// caller gives captions, return values and tool tips (entry i for key i),
// shows the keys, waits for a press and hides them again; the value of the
// key pressed stays readable after the keys are hidden.
class SoftKeys {
public:
    // Binds the buttons and resets the return values and tool tips.
    void Initialize(SoftKeysView *view);
    int NumberOFKeys() const { return m_numberOfKeys; }

    void setCaptions(const QStringList &captions) { m_captions = captions; }
    void setReturnActions(const QStringList &actions) { m_returnActions = actions; }
    QStringList ReturnActions() const { return m_returnActions; }
    void setToolTipText(const QStringList &tips) { m_toolTips = tips; }
    QStringList ToolTipText() const { return m_toolTips; }

    // A key press (from 1): the key's return value becomes KeyPressed. A key
    // beyond the return values is ignored.
    void setKeyPressed(int key);
    // The value of the last key pressed; none before a press.
    std::optional<QString> KeyPressed() const;

    // Shows the keys that have a caption, hides the others, then the frame.
    void KeysOn();
    // Waits until a key with a non-empty value is pressed. `checkAbort` runs on
    // every turn and ends the wait by throwing when the run is to stop; there
    // is no other way out, as the operator must choose.
    void WaitForPress(const std::function<void()> &checkAbort);
    void KeysOff();

private:
    void ResetKeys();
    SoftKeysView &view() const;

    SoftKeysView *m_view = nullptr;
    int m_numberOfKeys = 0;
    QStringList m_captions;
    QStringList m_returnActions;
    QStringList m_toolTips;
    std::optional<QString> m_keyPressed;
};

} // namespace vesk
