#pragma once

#include <QObject>

namespace vesk {

// While it lives, the program takes no input from the operator: clicks, keys,
// the wheel and requests to close a window are let go, not kept for later.
// A wait that lets the window paint while something beside it finishes (the
// print system's answer) thus starts no command of the window meanwhile.
class UserInputBlock : public QObject {
public:
    UserInputBlock();
    ~UserInputBlock() override;
    UserInputBlock(const UserInputBlock &) = delete;
    UserInputBlock &operator=(const UserInputBlock &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vesk
