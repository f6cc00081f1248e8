#include "NameRule.h"

namespace vesk {

QString NameRule::key(const QString &name) { return name.trimmed().toCaseFolded(); }

bool NameRule::same(const QString &a, const QString &b) { return key(a) == key(b); }

} // namespace vesk
