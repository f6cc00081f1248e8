#pragma once

#include "Orvel/testprogram/run/PictureView.h"

#include <QPixmap>

class QLabel;

namespace vesk {

// A QLabel as the picture box of the picture display. It only borrows the
// label, which its form owns. A picture larger than the box is scaled down
// to fit it, keeping its proportions.
class PictureBox : public PictureView {
public:
    explicit PictureBox(QLabel *label);

    void setShown(bool shown) override;
    QSize loadPicture(const QString &path) override;
    void setBoxGeometry(const QRect &geometry) override;

private:
    void showPicture();

    QLabel *m_label;
    QPixmap m_picture;
};

} // namespace vesk
