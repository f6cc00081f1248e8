#include "ExtendedFeatures.h"

namespace vesk {

namespace {

// Boxes 8 to 14 and the category each one governs.
constexpr std::array<int, 7> boxCategories{11001, 11002, 11003, 11004, 11005, 11006, 11008};
constexpr int FirstCategoryBox = 8;

} // namespace

ExtendedFeatures::View ExtendedFeatures::Restricted(const std::array<qint16, BoxCount> &v)
{
    const auto shown = [&v](int box) { return v[size_t(box)] != 0; };
    View view;
    // Nothing here hides the run tab.
    view.tabVisible[0] = true;
    view.tabVisible[1] = shown(1) || shown(2);
    view.searchType = shown(2);
    view.tabVisible[2] = shown(3);
    view.tabVisible[3] = shown(4) || shown(5);
    view.specs = shown(4);
    view.parms = shown(5);
    view.tabVisible[4] = shown(6) || shown(7);
    view.globals = shown(6);
    view.testFrame = shown(7);
    for (size_t i = 0; i < boxCategories.size(); ++i) {
        if (v[FirstCategoryBox + i] == 1) {
            view.tabVisible[5] = true;
            view.categories.append(boxCategories[i]);
        }
    }
    return view;
}

ExtendedFeatures::View ExtendedFeatures::Full()
{
    View view;
    view.tabVisible.fill(true);
    view.searchType = view.specs = view.parms = view.globals = view.testFrame = true;
    for (int category : boxCategories)
        view.categories.append(category);
    view.categories.append(ViewableFeaturesCategory);
    return view;
}

} // namespace vesk
