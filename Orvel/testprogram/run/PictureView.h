#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace vesk {

// The picture box as the picture display sees it.
class PictureView {
public:
    virtual ~PictureView() = default;

    virtual void setShown(bool shown) = 0;
    // Loads the picture file and returns its size in pixels. A missing file
    // or one that is no picture throws AppError; the box keeps its picture.
    virtual QSize loadPicture(const QString &path) = 0;
    // Position and size on the box's container, in pixels.
    virtual void setBoxGeometry(const QRect &geometry) = 0;
};

} // namespace vesk
