#pragma once

#include <QString>

namespace vesk {

class RichTextView;

// The information window as the prompt texts see it. Any call on a window
// that is not loaded loads it first; unload() hides it and ends its life
// until the next call.
class InfoWindowView {
public:
    virtual ~InfoWindowView() = default;

    // Loaded and visible on screen.
    virtual bool isShown() const = 0;
    virtual RichTextView &textBox() = 0;
    // Places the window's top-left corner at the frame window's plus an offset.
    virtual void placeRelativeToFrame(int topOffsetTwips, int leftOffsetTwips) = 0;
    virtual void setHeading(const QString &text) = 0;
    virtual void setCaption(const QString &text) = 0;
    virtual void setExitShown(bool shown) = 0;
    // Shows the window without blocking and repaints it.
    virtual void showModeless() = 0;
    virtual void hideWindow() = 0;
    virtual void unload() = 0;
};

} // namespace vesk
