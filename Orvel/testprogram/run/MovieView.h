#pragma once

#include <QString>

namespace vesk {

// The film player as the film display sees it: the commands the program issues.
class MovieView {
public:
    virtual ~MovieView() = default;

    virtual void setShown(bool shown) = 0;
    virtual void setFileName(const QString &path) = 0;
    // Opens the file named last; a missing file or one that cannot be played
    // throws AppError.
    virtual void open() = 0;
    virtual void play() = 0;
    // Stops and lets the file go.
    virtual void close() = 0;
};

} // namespace vesk
