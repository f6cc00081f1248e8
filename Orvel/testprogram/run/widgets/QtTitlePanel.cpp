#include "QtTitlePanel.h"

#include <QLabel>

namespace vesk {

void QtTitlePanel::setText(const QString &text) { m_label->setText(text); }

QString QtTitlePanel::text() const { return m_label->text(); }

} // namespace vesk
