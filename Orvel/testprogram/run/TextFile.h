#pragma once

#include <QString>

namespace vesk {

// The whole text of a text or RTF file shown to the operator: UTF-8 when the
// bytes are valid UTF-8, otherwise Latin-1 (older files written on Windows).
// A file that is missing or cannot be read throws AppError (file not found).
QString readTextFile(const QString &path);

} // namespace vesk
