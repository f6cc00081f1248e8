#pragma once

#include <QString>

namespace vesk {

// One panel of the main window's status bar.
class TitlePanel {
public:
    virtual ~TitlePanel() = default;
    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;
};

} // namespace vesk
