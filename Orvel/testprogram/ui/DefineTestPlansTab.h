#pragma once

#include "ui_DefineTestPlansTab.h"

#include <QWidget>

namespace vesk {

// The Define Test Plans tab: the plan manager buttons, the available tests and
// the plan's steps.
// Its controls carry their names as objectName; the behaviour is wired by the
// parts that own it.
class DefineTestPlansTab : public QWidget {
    Q_OBJECT
public:
    explicit DefineTestPlansTab(QWidget *parent = nullptr);

    Ui::DefineTestPlansTab &controls() { return m_ui; }

private:
    Ui::DefineTestPlansTab m_ui;
};

} // namespace vesk
