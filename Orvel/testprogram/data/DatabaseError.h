#pragma once

#include "common/AppError.h"

namespace vesk {

// An error of the database layer: the engine's own error, or one of ours that
// refuses a file, a name or a value before the engine sees it. The description
// always names what was refused (the file, the table, the statement).
class DatabaseError : public AppError {
public:
    // Numbers of the errors the layer raises itself; engine errors carry the
    // engine's own result code.
    enum Number : qint32 {
        FileNotFound = 3024,
        NotADatabase = 3343,
        BadName = 3125,
        ItemNotFound = 3265,
        NotOpen = 3420,
        InUse = 3045,
        Engine = 3000,
        FileError = 3051,
        ReadOnly = 3027,
        Injected = 9999,
    };

    DatabaseError(qint32 number, const QString &description)
        : AppError(number, description, QStringLiteral("VeSK"))
    {
    }
};

} // namespace vesk
