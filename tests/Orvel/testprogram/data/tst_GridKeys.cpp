#include "Orvel/testprogram/data/GridKeys.h"
#include "Orvel/testprogram/data/PathLossModel.h"
#include "Orvel/testprogram/data/PhoneModelsModel.h"

#include <QTest>

using namespace vesk;

namespace {

const QChar swallowed;
const QChar enter(GridKeys::Enter);
const QChar escape(GridKeys::Escape);
const QChar backspace(GridKeys::Backspace);

} // namespace

class tst_GridKeys : public QObject {
    Q_OBJECT

private slots:
    void pathLossKeyPress_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QChar>("passed");
        QTest::addColumn<QString>("newText");

        QTest::newRow("standard: digit") << 0 << "1" << QChar(u'2') << swallowed << "1";
        QTest::newRow("standard: letter") << 0 << "" << QChar(u'a') << swallowed << "";
        QTest::newRow("channel: digit") << 1 << "38" << QChar(u'4') << QChar(u'4') << "38";
        QTest::newRow("channel: backspace") << 1 << "38" << backspace << backspace << "38";
        QTest::newRow("channel: minus") << 1 << "38" << QChar(u'-') << swallowed << "38";
        QTest::newRow("channel: point") << 1 << "38" << QChar(u'.') << swallowed << "38";
        QTest::newRow("channel: Enter") << 1 << "38" << enter << swallowed << "38";
        QTest::newRow("loss: digit") << 2 << "1.5" << QChar(u'7') << QChar(u'7') << "1.5";
        QTest::newRow("loss: first point") << 2 << "1" << QChar(u'.') << QChar(u'.') << "1";
        QTest::newRow("loss: second point") << 3 << "1.5" << QChar(u'.') << swallowed << "1.5";
        QTest::newRow("loss: minus starts anew") << 2 << "12" << QChar(u'-') << QChar(u'-') << "";
        QTest::newRow("loss: Escape empties") << 3 << "12" << escape << escape << "";
        QTest::newRow("loss: letter") << 3 << "12" << QChar(u'e') << swallowed << "12";
        QTest::newRow("loss: Enter") << 2 << "12" << enter << swallowed << "12";
    }
    void pathLossKeyPress()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QChar, key);
        QFETCH(QChar, passed);
        QFETCH(QString, newText);
        const GridKeys::Typed typed = PathLossModel::KeyPress(column, text, key);
        QCOMPARE(typed.key, passed);
        QCOMPARE(typed.text, newText);
    }

    void phonesKeyPress_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QChar>("passed");
        QTest::newRow("name: letter") << 0 << QChar(u'a') << QChar(u'a');
        QTest::newRow("name: quote") << 0 << QChar(u'\'') << QChar(u'\'');
        QTest::newRow("name: Enter") << 0 << enter << swallowed;
        QTest::newRow("path: letter") << 1 << QChar(u'a') << swallowed;
        QTest::newRow("path: backspace") << 1 << backspace << swallowed;
    }
    void phonesKeyPress()
    {
        QFETCH(int, column);
        QFETCH(QChar, key);
        QFETCH(QChar, passed);
        QCOMPARE(PhoneModelsModel::KeyPress(column, key), passed);
    }

    void tabKeyDown_data()
    {
        using namespace GridKeys;
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("lastColumn");
        QTest::addColumn<int>("newKey");
        QTest::addColumn<int>("newColumn");
        QTest::newRow("Tab in the last column") << TabKey << 0 << 3 << 3 << DownKey << 0;
        QTest::newRow("Shift+Tab in the first column") << TabKey << 1 << 0 << 3 << UpKey << 3;
        QTest::newRow("Tab inside the row") << TabKey << 0 << 1 << 3 << TabKey << 1;
        QTest::newRow("Shift+Tab inside the row") << TabKey << 1 << 2 << 3 << TabKey << 2;
        QTest::newRow("Shift+Tab in the last column") << TabKey << 1 << 3 << 3 << TabKey << 3;
        QTest::newRow("Ctrl+Shift+Tab in the first column") << TabKey << 3 << 0 << 3 << TabKey << 0;
        QTest::newRow("other key in the last column") << 65 << 0 << 3 << 3 << 65 << 3;
        QTest::newRow("phones: Tab in the path") << TabKey << 0 << 1 << 1 << DownKey << 0;
        QTest::newRow("phones: Shift+Tab in the name") << TabKey << 1 << 0 << 1 << UpKey << 1;
    }
    void tabKeyDown()
    {
        QFETCH(int, key);
        QFETCH(int, shift);
        QFETCH(int, column);
        QFETCH(int, lastColumn);
        QFETCH(int, newKey);
        QFETCH(int, newColumn);
        const GridKeys::Move move = GridKeys::TabKeyDown(key, shift, column, lastColumn);
        QCOMPARE(move.key, newKey);
        QCOMPARE(move.column, newColumn);
    }
};

QTEST_GUILESS_MAIN(tst_GridKeys)
#include "tst_GridKeys.moc"
