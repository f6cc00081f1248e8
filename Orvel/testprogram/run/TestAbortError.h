#pragma once

#include "common/AppError.h"

namespace vesk {

// The error by which a run is stopped on purpose (the operator's stop, a
// test-set error). The driver recognises it by its description and shows no
// message for it.
class TestAbortError : public AppError {
public:
    // `description` is the catalogue's "Known Test Abort" text.
    explicit TestAbortError(const QString &description)
        : AppError(ErrorNumber::TestAbort, description, QStringLiteral("Vesk"))
    {
    }
};

} // namespace vesk
