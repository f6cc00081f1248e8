#pragma once

#include <QString>

namespace vesk {

// When two names that an operator or a file gives (a test plan, a cable path,
// a phone model, a table) name the same thing to this program: blanks at
// either end never count, nor does letter case, in any alphabet. The run
// finds a model or a path by its name this way, so two names that are the
// same here can never stand for two things.
class NameRule {
public:
    // What names are compared and kept by: trimmed and case folded.
    static QString key(const QString &name);
    static bool same(const QString &a, const QString &b);
};

} // namespace vesk
