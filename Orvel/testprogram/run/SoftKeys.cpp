#include "SoftKeys.h"

#include "DisplayErrors.h"
#include "SoftKeysView.h"

#include "common/AppError.h"
#include "common/EventWait.h"

namespace vesk {

namespace {
constexpr qint32 SubscriptOutOfRange = 9;
// How often the wait looks at the stop request while no key comes.
constexpr qint64 AbortCheckIntervalMs = 50;
} // namespace

SoftKeysView &SoftKeys::view() const
{
    if (!m_view)
        throw DisplayErrors::objectNotSet(QStringLiteral("SoftKeys: buttons"));
    return *m_view;
}

void SoftKeys::Initialize(SoftKeysView *view)
{
    m_view = view;
    m_numberOfKeys = view ? view->keyCount() : 0;
    if (view)
        view->setPressHandler([this](int key) { setKeyPressed(key); });
    ResetKeys();
}

void SoftKeys::setKeyPressed(int key)
{
    // A button that has no return value (more buttons than actions) is not a choice.
    if (key < 1 || key > m_returnActions.size())
        return;
    m_keyPressed = m_returnActions.at(key - 1);
}

std::optional<QString> SoftKeys::KeyPressed() const
{
    EventWait::processPendingEvents();
    return m_keyPressed;
}

void SoftKeys::KeysOn()
{
    SoftKeysView &keys = view();
    if (m_captions.size() > m_numberOfKeys || m_returnActions.size() < m_captions.size() ||
        m_toolTips.size() < m_captions.size())
        throw AppError(SubscriptOutOfRange,
                       QStringLiteral("The soft keys were given %1 captions, %2 return values and %3 tool "
                                      "tips for %4 keys.")
                           .arg(m_captions.size())
                           .arg(m_returnActions.size())
                           .arg(m_toolTips.size())
                           .arg(m_numberOfKeys));
    m_keyPressed.reset();
    // A key without a caption (an empty one, or beyond the captions) is no
    // choice at this prompt: it is hidden rather than shown blank.
    for (int key = 1; key <= m_numberOfKeys; ++key) {
        const QString caption = m_captions.value(key - 1);
        if (caption.isEmpty()) {
            keys.setKeyVisible(key, false);
            continue;
        }
        keys.setKey(key, caption, m_toolTips.at(key - 1));
        keys.setKeyVisible(key, true);
    }
    keys.setFrameVisible(true);
    EventWait::processPendingEvents();
}

void SoftKeys::WaitForPress(const std::function<void()> &checkAbort)
{
    m_keyPressed.reset();
    // An empty return value is no choice: the wait goes on.
    const auto chosen = [this] { return m_keyPressed.has_value() && !m_keyPressed->isEmpty(); };
    for (;;) {
        EventWait::waitFor(chosen, AbortCheckIntervalMs);
        if (checkAbort)
            checkAbort();
        if (chosen())
            return;
    }
}

void SoftKeys::KeysOff()
{
    SoftKeysView &keys = view();
    if (keys.frameVisible()) {
        for (int i = 0; i < m_captions.size() && i < m_numberOfKeys; ++i) {
            if (!m_captions.at(i).isEmpty())
                keys.setKeyVisible(i + 1, false);
        }
        keys.setFrameVisible(false);
        EventWait::processPendingEvents();
    }
    ResetKeys();
}

void SoftKeys::ResetKeys()
{
    m_returnActions.clear();
    m_toolTips.clear();
    for (int i = 1; i <= m_numberOfKeys; ++i) {
        m_returnActions.append(QString::number(i));
        m_toolTips.append(QString());
    }
}

} // namespace vesk
