/*
 * Places picture files in a bound picture box. DrawPicture loads the file and asks placement for a
 * rectangle inside a fixed twip area, converted to pixels, then shows the box there. Every member
 * first fetches the box through picBox, which throws when none is set.
 */
#include "ShowPicture.h"

#include "DisplayErrors.h"
#include "PictureView.h"
#include "Twips.h"

#include <QRectF>

namespace vesk {

namespace {
// The picture area on the box's container, in twips as the layout gives it.
constexpr double AreaTopTwips = 600;
constexpr double AreaLeftTwips = 3000;
constexpr double AreaHeightTwips = 4215;
constexpr double AreaWidthTwips = 8000;
} // namespace

QRect ShowPicture::placement(const QSize &picturePixels)
{
    const QRectF area(twipsToPixels(AreaLeftTwips), twipsToPixels(AreaTopTwips),
                      twipsToPixels(AreaWidthTwips), twipsToPixels(AreaHeightTwips));
    const QSize areaSize(qRound(area.width()), qRound(area.height()));
    const QSize size = picturePixels.boundedTo(areaSize);
    // Only a picture at least as large as the area in both directions is placed at the area's
    // top-left. For example, in a 500 by 300 area a 200 by 400 picture is cut to 200 by 300 and
    // centred, so its left edge sits 150 pixels in.
    if (picturePixels.width() >= areaSize.width() && picturePixels.height() >= areaSize.height())
        return QRect(QPoint(qRound(area.left()), qRound(area.top())), size);
    const QPointF centre = area.center();
    return QRect(QPoint(qRound(centre.x() - size.width() / 2.0), qRound(centre.y() - size.height() / 2.0)),
                 size);
}

void ShowPicture::DrawPicture(const QString &path)
{
    PictureView &box = picBox("DrawPicture");
    box.setShown(false);
    const QSize picture = box.loadPicture(path);
    box.setBoxGeometry(placement(picture));
    m_visible = VbTrue;
    box.setShown(true);
}

void ShowPicture::setVisible(bool visible)
{
    picBox("Visible").setShown(visible);
    m_visible = toVbBool(visible);
}

PictureView &ShowPicture::picBox(const char *member) const
{
    if (!m_picBox)
        throw DisplayErrors::objectNotSet(
            QStringLiteral("ShowPicture.%1: PicBox").arg(QLatin1String(member)));
    return *m_picBox;
}

} // namespace vesk
