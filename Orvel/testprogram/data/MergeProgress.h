#pragma once

#include <QString>

namespace vesk {

// Where the merge shows that it is working (the main window's information
// box); the merge closes what it opened on every way out.
class MergeProgress {
public:
    virtual ~MergeProgress() = default;
    virtual void showInfo(const QString &text) = 0;
    virtual void closeInfo() = 0;
};

} // namespace vesk
