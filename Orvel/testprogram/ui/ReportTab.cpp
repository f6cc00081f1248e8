/*
 * Builds the Report tab's controls from its designer form and hands them out through controls().
 */
#include "ReportTab.h"

namespace vesk {

ReportTab::ReportTab(QWidget *parent) : QWidget(parent) { m_ui.setupUi(this); }

} // namespace vesk
