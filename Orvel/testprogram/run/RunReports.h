#pragma once

namespace vesk {

// The reports a finished run prints when the options ask for them.
class RunReports {
public:
    virtual ~RunReports() = default;
    virtual void PrintSummary() = 0;
    virtual void PrintResults() = 0;
};

} // namespace vesk
