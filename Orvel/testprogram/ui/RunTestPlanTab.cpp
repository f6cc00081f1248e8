#include "RunTestPlanTab.h"

namespace vesk {

RunTestPlanTab::RunTestPlanTab(QWidget *parent) : QWidget(parent) { m_ui.setupUi(this); }

} // namespace vesk
