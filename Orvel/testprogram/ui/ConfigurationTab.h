#pragma once

#include "ui_ConfigurationTab.h"

#include <QWidget>

namespace vesk {

// The Configuration tab: the category list and the eight group frames of
// which one shows at a time.
// Its controls carry their names as objectName; the behaviour is wired by the
// parts that own it.
class ConfigurationTab : public QWidget {
    Q_OBJECT
public:
    explicit ConfigurationTab(QWidget *parent = nullptr);

    Ui::ConfigurationTab &controls() { return m_ui; }

private:
    Ui::ConfigurationTab m_ui;
};

} // namespace vesk
