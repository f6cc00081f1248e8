#pragma once

#include "Orvel/testprogram/run/PictureView.h"

#include <QObject>
#include <QPixmap>

class QLabel;

namespace vesk {

// A QLabel as the picture box of the picture display. It only borrows the
// label, which its form owns. A picture larger than the box is scaled down
// to fit it, keeping its proportions, whenever the box changes size; the
// picture never makes the box (or the form around it) larger.
class PictureBox : public QObject, public PictureView {
public:
    explicit PictureBox(QLabel *label);

    void setShown(bool shown) override;
    QSize loadPicture(const QString &path) override;
    void setBoxGeometry(const QRect &geometry) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The picture fitted to the box, while the box is visible.
    void showPicture();

    QLabel *m_label;
    QPixmap m_picture;
};

} // namespace vesk
