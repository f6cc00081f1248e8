#include "FileSizeLimit.h"

#include "common/FileWriting.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>

using namespace vesk;

class tst_FileWriting : public QObject {
    Q_OBJECT

private slots:
    void failuresNameTheSystemsReason_data();
    void failuresNameTheSystemsReason();
};

void tst_FileWriting::failuresNameTheSystemsReason_data()
{
    QTest::addColumn<QString>("file"); // "-": a file in a temporary folder
    QTest::addColumn<qint64>("limit"); // the most a file may grow to; 0: no limit
    QTest::addColumn<QString>("reason");
    const QString fileTooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    QTest::newRow("every byte written") << "-" << qint64(0) << QString();
    // The system takes part of the write and refuses only the rest.
    QTest::newRow("a write cut short") << "-" << qint64(100'000) << fileTooLarge;
    QTest::newRow("a write cut short at its last byte") << "-" << qint64(299'999) << fileTooLarge;
    QTest::newRow("nothing fits") << "-" << qint64(1) << fileTooLarge;
    QTest::newRow("a full disk") << "/dev/full" << qint64(0) << QString::fromLocal8Bit(std::strerror(ENOSPC));
}

void tst_FileWriting::failuresNameTheSystemsReason()
{
    QFETCH(QString, file);
    QFETCH(qint64, limit);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    if (file == QLatin1String("-"))
        file = dir.filePath(QStringLiteral("out.bin"));
    else if (!QFile::exists(file))
        QSKIP("this system has no /dev/full");
    const QByteArray bytes(300'000, 'x');
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QString why;
    {
        std::optional<test::FileSizeLimit> sizeLimit;
        if (limit > 0) {
            sizeLimit.emplace(rlim_t(limit));
            QVERIFY(sizeLimit->set());
        }
        why = writeAllBytes(out, bytes);
    }
    QCOMPARE(why, reason);
    if (reason.isEmpty())
        QCOMPARE(out.size(), bytes.size());
}

QTEST_GUILESS_MAIN(tst_FileWriting)
#include "tst_FileWriting.moc"
