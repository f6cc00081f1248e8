#include "DisplayErrors.h"

namespace vesk::DisplayErrors {

AppError objectNotSet(const QString &member)
{
    return AppError(ObjectNotSet,
                    QStringLiteral("Object variable or With block variable not set (%1)").arg(member));
}

AppError fileNotFound(const QString &path)
{
    return AppError(FileNotFound, QStringLiteral("File not found: %1").arg(path));
}

} // namespace vesk::DisplayErrors
