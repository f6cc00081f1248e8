#pragma once

#include "common/FixedText.h"

#include <QtGlobal>

namespace vesk {

// The run-state values the information window keeps: whether it is loaded, and
// its last position in result-information mode (twips), which the settings
// store keeps between sessions. Bound to the program's run state at start-up.
struct InfoRunState {
    VbBool &InfoShown;
    float &InfoTop;
    float &InfoLeft;
};

// The run-state values the banner window reads and keeps: whether it is loaded,
// whether the program is shutting down, and the frame's geometry (twips) and
// maximised state that the report preview saved before it hid the main form.
struct BannerRunState {
    VbBool &BannerShown;
    const VbBool &ClosingDown;
    const qint32 &FrameTop;
    const qint32 &FrameLeft;
    const qint32 &FrameWidth;
    const qint32 &FrameHeight;
    const VbBool &FrameMaximized;
};

} // namespace vesk
