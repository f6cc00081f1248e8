#pragma once

#include "common/FixedText.h"

#include <QRect>
#include <QSize>
#include <QString>

namespace vesk {

class PictureView;

// Shows a picture file in a picture box, fitted into a fixed area of the box's
// container and centred there when it is smaller.
class ShowPicture {
public:
    void DrawPicture(const QString &path);
    void setPicBox(PictureView *box) { m_picBox = box; }
    PictureView *PicBox() const { return m_picBox; }

    void setVisible(bool visible);
    bool Visible() const { return fromVbBool(m_visible); }

    // Where a picture of the given size goes, in pixels on the container: at
    // most the area's size; centred in the area when smaller in either direction.
    // Worked in pixels so that no picture is too large to place.
    static QRect placement(const QSize &picturePixels);

private:
    PictureView &picBox(const char *member) const;

    VbBool m_visible = VbFalse;
    PictureView *m_picBox = nullptr;
};

} // namespace vesk
