#pragma once

#include "common/AppError.h"

#include <QString>

namespace vesk {

// The errors the run's display objects raise to their callers.
namespace DisplayErrors {

constexpr qint32 FileNotFound = 53;
constexpr qint32 ObjectNotSet = 91;
constexpr qint32 InvalidPicture = 481;
// A film that the media back end cannot open.
constexpr qint32 CannotPlay = 75;

// A member used before the program bound its control.
AppError objectNotSet(const QString &member);
AppError fileNotFound(const QString &path);

} // namespace DisplayErrors

} // namespace vesk
