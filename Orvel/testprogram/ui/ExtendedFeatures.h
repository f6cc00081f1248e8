#pragma once

#include <QList>
#include <array>

namespace vesk {

// What the two states of the main window show: in the restricted state the
// tabs, frames and configuration categories that the fifteen feature boxes
// tick, in the full state all of them.
//
// Box values are 0 clear, 1 ticked, 2 grey. Tabs 1 to 4 and their frames take
// a grey box as ticked; the Configuration tab and its categories count only
// ticked boxes.
class ExtendedFeatures {
public:
    static constexpr int BoxCount = 15;
    static constexpr int TabCount = 6;
    // The configuration categories (catalogue ids) in their list order.
    static constexpr int PrinterCategory = 11001;
    static constexpr int ViewableFeaturesCategory = 11007;
    static constexpr int FailureCodesCategory = 11008;
    // The entry a granted "View All Features" selects ("Results Information").
    static constexpr int FullStateCategoryRow = 4;

    struct View {
        std::array<bool, TabCount> tabVisible{};
        bool searchType = false; // fraSearchType
        bool specs = false;      // fraSpecs
        bool parms = false;      // fraParms
        bool globals = false;    // fraGlobals
        bool testFrame = false;  // TestInterface1
        QList<int> categories;   // lstConfigs entries, by catalogue id
    };

    static View Restricted(const std::array<qint16, BoxCount> &boxes);
    static View Full();
};

} // namespace vesk
