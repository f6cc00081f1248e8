#include "GlobalParametersTab.h"

#include "Orvel/TestInterface/TestInterface.h"

namespace vesk {

GlobalParametersTab::GlobalParametersTab(QWidget *parent) : QWidget(parent) { m_ui.setupUi(this); }

void GlobalParametersTab::placeTestInterface(TestInterface *frame)
{
    m_ui.layTestInterface->insertWidget(0, frame);
}

} // namespace vesk
