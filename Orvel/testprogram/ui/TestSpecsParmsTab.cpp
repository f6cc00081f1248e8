/*
 * Builds the tab's controls from its form design.
 */
#include "TestSpecsParmsTab.h"

namespace vesk {

TestSpecsParmsTab::TestSpecsParmsTab(QWidget *parent) : QWidget(parent) { m_ui.setupUi(this); }

} // namespace vesk
