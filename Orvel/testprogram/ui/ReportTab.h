#pragma once

#include "ui_ReportTab.h"

#include <QWidget>

namespace vesk {

// The Report tab: report and search type, the normal search fields and the
// advanced formula with its four lists.
// Its controls carry their names as objectName; the behaviour is wired by the
// parts that own it.
class ReportTab : public QWidget {
    Q_OBJECT
public:
    explicit ReportTab(QWidget *parent = nullptr);

    Ui::ReportTab &controls() { return m_ui; }

private:
    Ui::ReportTab m_ui;
};

} // namespace vesk
