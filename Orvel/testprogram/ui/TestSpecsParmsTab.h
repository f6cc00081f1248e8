#pragma once

#include "ui_TestSpecsParmsTab.h"

#include <QWidget>

namespace vesk {

// The Test Specs/Parms tab: the plan's steps and, for the chosen step, its
// limits and parameter grids.
// Its controls carry their names as objectName; the behaviour is wired by the
// parts that own it.
class TestSpecsParmsTab : public QWidget {
    Q_OBJECT
public:
    explicit TestSpecsParmsTab(QWidget *parent = nullptr);

    Ui::TestSpecsParmsTab &controls() { return m_ui; }

private:
    Ui::TestSpecsParmsTab m_ui;
};

} // namespace vesk
