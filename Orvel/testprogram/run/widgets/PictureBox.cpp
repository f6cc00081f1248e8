#include "PictureBox.h"

#include "Orvel/testprogram/run/DisplayErrors.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>

namespace vesk {

PictureBox::PictureBox(QLabel *label) : m_label(label)
{
    Q_ASSERT(label);
    m_label->setAlignment(Qt::AlignCenter);
    // In a layout the box takes the place it is given: a large picture would
    // otherwise push the rest of the form off the window.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_label->installEventFilter(this);
}

bool PictureBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        showPicture();
    return QObject::eventFilter(watched, event);
}

void PictureBox::setShown(bool shown) { m_label->setVisible(shown); }

QSize PictureBox::loadPicture(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw DisplayErrors::fileNotFound(path);
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError(DisplayErrors::InvalidPicture,
                       QStringLiteral("Invalid picture: %1 (%2)").arg(path, reader.errorString()));
    m_picture = QPixmap::fromImage(image);
    showPicture();
    return m_picture.size();
}

void PictureBox::setBoxGeometry(const QRect &geometry)
{
    m_label->setGeometry(geometry);
    showPicture();
}

void PictureBox::showPicture()
{
    // A hidden box is given its picture when it is shown: a picture loaded and
    // placed while the box is hidden is scaled once, not at every step.
    if (!m_label->isVisible())
        return;
    const QSize box = m_label->size();
    const bool fits = m_picture.width() <= box.width() && m_picture.height() <= box.height();
    m_label->setPixmap(fits || m_picture.isNull()
                           ? m_picture
                           : m_picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace vesk
