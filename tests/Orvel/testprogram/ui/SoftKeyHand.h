#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace vesk::test {

// The operator's answer to a soft-key prompt of a run: the first key shown
// (the demonstration's Continue). False when the keys are not up.
inline bool pressFirstSoftKey(const QWidget &window)
{
    const auto *keys = window.findChild<QWidget *>(QStringLiteral("fraSoftkeys"));
    if (!keys || keys->isHidden())
        return false;
    for (int i = 1; i <= 6; ++i) {
        auto *key = window.findChild<QPushButton *>(QStringLiteral("cmdSoftkeys_%1").arg(i));
        if (key && !key->isHidden()) {
            key->click();
            return true;
        }
    }
    return false;
}

} // namespace vesk::test
