#pragma once

namespace vesk {

// What the tab lock needs of the main window's tab control (tabs from 0).
class TabView {
public:
    virtual ~TabView() = default;
    virtual int tabCount() const = 0;
    virtual bool isTabVisible(int index) const = 0;
    // Shows or hides a tab without running the tab-switch actions of the window.
    virtual void setTabVisible(int index, bool visible) = 0;
    virtual int currentIndex() const = 0;
    virtual void setCurrentIndex(int index) = 0;
};

} // namespace vesk
