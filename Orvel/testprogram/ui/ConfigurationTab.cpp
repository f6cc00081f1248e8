#include "ConfigurationTab.h"

namespace vesk {

ConfigurationTab::ConfigurationTab(QWidget *parent) : QWidget(parent) { m_ui.setupUi(this); }

} // namespace vesk
