#pragma once

#include <QString>
#include <functional>

namespace vesk {

// What the soft keys need of their buttons (numbered from 1) and of the frame
// that holds them.
class SoftKeysView {
public:
    virtual ~SoftKeysView() = default;
    virtual int keyCount() const = 0;
    virtual void setKey(int key, const QString &caption, const QString &toolTip) = 0;
    virtual void setKeyVisible(int key, bool visible) = 0;
    virtual void setFrameVisible(bool visible) = 0;
    virtual bool frameVisible() const = 0;
    // Called with the key's number when the operator presses it.
    virtual void setPressHandler(std::function<void(int key)> handler) = 0;
};

} // namespace vesk
