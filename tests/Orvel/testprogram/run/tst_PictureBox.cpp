/*
 * Tests ShowPicture bound to a PictureBox that wraps a QLabel named picConnections inside a
 * 900×500 container. DrawPicture shows the label at ShowPicture::placement for the file's size,
 * with small pictures at their own size and large ones fitted into the label with their
 * proportions kept. A missing file or one that is not a picture raises AppError carrying the error
 * number and the path, and leaves the label and Visible false. init builds the box on the label,
 * then resets ShowPicture and binds it, then shows the container so the label can become visible.
 */
#include "RunTestFixtures.h"

#include "Orvel/testprogram/run/DisplayErrors.h"
#include "Orvel/testprogram/run/ShowPicture.h"
#include "Orvel/testprogram/run/widgets/PictureBox.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace vesk;
using namespace vesk::test;

class tst_PictureBox : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_container = std::make_unique<QWidget>();
        m_container->resize(900, 500);
        m_label = new QLabel(m_container.get());
        m_label->setObjectName(QStringLiteral("picConnections"));
        m_box = std::make_unique<PictureBox>(m_label);
        m_picture = ShowPicture();
        m_picture.setPicBox(m_box.get());
        m_container->show();
    }

    void cleanup()
    {
        // The box goes before the container, since the container owns the label the box wraps.
        m_box.reset();
        m_container.reset();
    }

    void drawsAPictureFile_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scaled");
        // At 133×67 the picture fits the label, so it is shown pixel for pixel.
        QTest::newRow("small") << QSize(133, 67) << false;
        QTest::newRow("larger than 2,184 pixels") << QSize(2400, 1200) << true;
    }

    void drawsAPictureFile()
    {
        QFETCH(QSize, size);
        QFETCH(bool, scaled);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = m_dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(image.save(path));

        m_picture.DrawPicture(path);
        QVERIFY(m_label->isVisible());
        QVERIFY(m_picture.Visible());
        QCOMPARE(m_label->geometry(), ShowPicture::placement(size));
        const QSize shown = m_label->pixmap().size();
        if (scaled) {
            // Fitted into the box with its proportions kept.
            QVERIFY(shown.width() <= m_label->width() && shown.height() <= m_label->height());
            // Integer arithmetic: for 2400×1200 the shown height must be exactly shown width ×
            // 1200 / 2400, half the width.
            QCOMPARE(shown.width() * size.height() / size.width(), shown.height());
        } else {
            QCOMPARE(shown, size);
        }
    }

    void refusesWhatIsNoPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "missing.png" << QByteArray() << DisplayErrors::FileNotFound;
        QTest::newRow("not a picture")
            << "notes.png" << QByteArray("just text") << DisplayErrors::InvalidPicture;
    }

    void refusesWhatIsNoPicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(int, error);
        const QString path = m_dir.filePath(name);
        // The missing row writes nothing, so the file does not exist when DrawPicture runs.
        if (!contents.isEmpty()) {
            QVERIFY(writeFile(path, contents));
        }
        try {
            m_picture.DrawPicture(path);
            QFAIL("no error");
        } catch (const AppError &raised) {
            QCOMPARE(raised.number(), error);
            QVERIFY(raised.description().contains(path));
        }
        QVERIFY(!m_label->isVisible());
        QVERIFY(!m_picture.Visible());
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_container;
    QLabel *m_label = nullptr;
    std::unique_ptr<PictureBox> m_box;
    ShowPicture m_picture;
};

QTEST_MAIN(tst_PictureBox)
#include "tst_PictureBox.moc"
