#include "DefineTestPlansTab.h"

namespace vesk {

DefineTestPlansTab::DefineTestPlansTab(QWidget *parent) : QWidget(parent) { m_ui.setupUi(this); }

} // namespace vesk
