#pragma once

#include "Orvel/testprogram/data/RunResultsSource.h"

namespace vesk {

// What the results list needs of its list control: five text columns and a
// small icon per line (0 for none).
class ResultsView {
public:
    virtual ~ResultsView() = default;
    virtual void addLine(const ResultLine &line) = 0;
    virtual int lineCount() const = 0;
    virtual ResultLine line(int index) const = 0;
    virtual void clearLines() = 0;
    virtual void setListVisible(bool visible) = 0;
    virtual void scrollToLine(int index) = 0;
};

} // namespace vesk
