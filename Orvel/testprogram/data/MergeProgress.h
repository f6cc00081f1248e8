#pragma once

#include <QString>

namespace vesk {

// Where the merge shows that it is working: the shared information window
// (the run layer's PrintInfo has the same two members). The merge closes what
// it opened on every way out.
class MergeProgress {
public:
    virtual ~MergeProgress() = default;
    virtual void NewTextBox(const QString &text) = 0;
    virtual void CloseInfo() = 0;
};

} // namespace vesk
