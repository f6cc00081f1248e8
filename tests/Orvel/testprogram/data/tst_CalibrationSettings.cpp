/*
 * Tests loading and saving CalibrationSettings through a SettingsStore built on temporary settings
 * files. The tests cover defaults from an empty store, the key layout of a first save across the
 * "Calibration" and "Initialize" sections, round trips in which a saved edit must load back as an
 * expected edit, unreadable values that fall back to defaults with a warning, and a save that
 * fails. Data rows carry their edits as Edit function pointers applied to a default-constructed C.
 * describe turns a settings object into "key=value" strings, so a failed comparison names the key
 * that differs. initTestCase calls test::useGermanDesktop once before all tests.
 */
#include "Orvel/testprogram/data/CalibrationSettings.h"

#include "SettingsFixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace vesk;
using C = CalibrationSettings;

using Edit = void (*)(C &);
// Registering the function-pointer type lets captureless lambdas, converted to Edit, be stored in
// QTest data columns.
Q_DECLARE_METATYPE(Edit)

namespace {

// Every value as "key=value", so a failed comparison names the key.
QStringList describe(const C &c)
{
    // Flags are formatted as True and False, the same spelling the saved file holds; MIN and the
    // serial are wrapped in brackets so that padding blanks show in a failure message.
    auto flag = [](bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); };
    return {QStringLiteral("AnalogZero=") + flag(c.AnalogZero),
            QStringLiteral("FilterCal=") + flag(c.FilterCal),
            QStringLiteral("RFGenCal=") + flag(c.RFGenCal),
            QStringLiteral("MIN=[%1]").arg(c.MIN),
            QStringLiteral("OldDate=") + c.OldDate,
            QStringLiteral("OldTime=") + c.OldTime,
            QStringLiteral("SixkhzBPF5970=%1").arg(double(c.SixkhzBPF5970)),
            QStringLiteral("SixkhzBPF6000=%1").arg(double(c.SixkhzBPF6000)),
            QStringLiteral("SixkhzBPF6030=%1").arg(double(c.SixkhzBPF6030)),
            QStringLiteral("FastSetup=") + flag(c.FastSetup),
            QStringLiteral("SerialNumber=[%1]").arg(c.TestSetSerial)};
}

} // namespace

class TestCalibrationSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::useGermanDesktop(m_locales); }

    void emptyStoreGivesDefaults()
    {
        const test::SettingsFiles files;
        const SettingsStore store(files.files());
        const C c = C::LoadCalibrationSettings(store);
        QVERIFY(!c.AnalogZero && !c.FilterCal && !c.RFGenCal && !c.FastSetup);
        // The default MIN is 34 blanks.
        QCOMPARE(c.MIN, QString(34, u' '));
        QCOMPARE(c.OldDate, QStringLiteral("10190"));
        QCOMPARE(c.OldTime, QStringLiteral("0.01"));
        QCOMPARE(c.SixkhzBPF5970, 0.0f);
        QCOMPARE(c.SixkhzBPF6000, 0.0f);
        QCOMPARE(c.SixkhzBPF6030, 0.0f);
        QCOMPARE(c.TestSetSerial, QStringLiteral("US00000000"));
    }

    // The first save writes every value into the two sections.
    void firstSaveWritesEveryValue()
    {
        const test::SettingsFiles files;
        {
            SettingsStore store(files.files());
            // The store is scoped so it is gone before QSettings reads the machine file directly.
            QVERIFY(C().SaveCalibrationSettings(store));
        }
        QSettings written(files.machinePath(), QSettings::IniFormat);
        QCOMPARE(written.childGroups(), (QStringList{"Calibration", "Initialize"}));
        written.beginGroup(QStringLiteral("Calibration"));
        QStringList keys = written.childKeys();
        // Sorted so the comparison does not depend on the order in which QSettings lists keys.
        keys.sort();
        QCOMPARE(keys, (QStringList{"AnalogZero", "FilterCal", "MIN", "OldDate", "OldTime", "RFGenCal",
                                    "SixkhzBPF5970", "SixkhzBPF6000", "SixkhzBPF6030"}));
        QCOMPARE(written.value(QStringLiteral("AnalogZero")).toString(), QStringLiteral("False"));
        written.endGroup();
        written.beginGroup(QStringLiteral("Initialize"));
        QCOMPARE(written.value(QStringLiteral("FastSetup")).toString(), QStringLiteral("False"));
        QCOMPARE(written.value(QStringLiteral("SerialNumber")).toString(), QStringLiteral("US00000000"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<Edit>("change");
        QTest::addColumn<Edit>("expected");
        auto row = [](const char *name, Edit change, Edit expected) {
            QTest::newRow(name) << change << expected;
        };
        // Rows made with same expect the edit to load back exactly as it was saved.
        auto same = [](const char *name, Edit change) { QTest::newRow(name) << change << change; };

        same("every flag set", [](C &c) {
            c.AnalogZero = true;
            c.FilterCal = true;
            c.RFGenCal = true;
            c.FastSetup = true;
        });
        same("MIN of 34 characters",
             [](C &c) { c.MIN = QStringLiteral("0123456789ABCDEF0123456789ABCDEF01"); });
        // A 10-character MIN loads back padded with trailing blanks to 34 characters.
        row(
            "short MIN loads padded", [](C &c) { c.MIN = QStringLiteral("6195551234"); },
            [](C &c) { c.MIN = QStringLiteral("6195551234").leftJustified(34); });
        // Leading blanks survive the round trip; only the length is padded.
        same("MIN with blanks around",
             [](C &c) { c.MIN = QStringLiteral("  6195551234").leftJustified(34); });
        same("one-character dates", [](C &c) {
            c.OldDate = QStringLiteral("0");
            c.OldTime = QStringLiteral("1");
        });
        same("filter readings", [](C &c) {
            c.SixkhzBPF5970 = -3.25f;
            c.SixkhzBPF6000 = 1e-05f;
            c.SixkhzBPF6030 = 123456.7f;
        });
        row(
            "serial saved trimmed", [](C &c) { c.TestSetSerial = QStringLiteral("  US12345678 "); },
            [](C &c) { c.TestSetSerial = QStringLiteral("US12345678"); });
        // A blank serial loads as the default "US00000000", so the expected edit changes nothing
        // in a default C.
        row(
            "empty serial reads as the default", [](C &c) { c.TestSetSerial = QStringLiteral("  "); },
            [](C &) {});
    }
    void roundTrip()
    {
        QFETCH(Edit, change);
        QFETCH(Edit, expected);
        const test::SettingsFiles files;
        C saved;
        change(saved);
        {
            SettingsStore store(files.files());
            QVERIFY(saved.SaveCalibrationSettings(store));
        }
        // wanted starts from the defaults, so it differs from them only where the expected edit
        // says.
        C wanted;
        expected(wanted);
        const SettingsStore store(files.files());
        QCOMPARE(describe(C::LoadCalibrationSettings(store)), describe(wanted));
    }

    // A value that cannot be read takes its default with a warning; the
    // values after it still load.
    void unreadableValues_data()
    {
        // In each row, the expected edit lists only the values after the bad key that still load;
        // every other value stays at its default.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("badKey");
        QTest::addColumn<Edit>("expected");
        QTest::newRow("flag with a word") << QByteArray("[Calibration]\nAnalogZero=abc\nFilterCal=True\n")
                                          << "AnalogZero" << Edit([](C &c) { c.FilterCal = true; });
        QTest::newRow("reading with a decimal comma")
            << QByteArray("[Calibration]\nSixkhzBPF5970=\"1,5\"\nSixkhzBPF6000=2.5\n") << "SixkhzBPF5970"
            << Edit([](C &c) { c.SixkhzBPF6000 = 2.5f; });
        QTest::newRow("set-up flag with a number word")
            << QByteArray("[Initialize]\nFastSetup=yes\nSerialNumber=US1\n") << "FastSetup"
            << Edit([](C &c) { c.TestSetSerial = QStringLiteral("US1"); });
    }
    void unreadableValues()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, badKey);
        QFETCH(Edit, expected);
        const test::SettingsFiles files;
        test::SettingsFiles::write(files.machinePath(), content);
        const SettingsStore store(files.files());
        // The warning begins with "Setting", the section in brackets, and then the bad key.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Setting \\[\\w+\\] %1 ").arg(badKey)));
        C wanted;
        expected(wanted);
        QCOMPARE(describe(C::LoadCalibrationSettings(store)), describe(wanted));
    }

    void failedSaveReported()
    {
        const test::BlockedSettingsFiles files;
        SettingsStore store(files.files());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not saved")));
        // A blocked file makes the save return false, log a "was not saved" warning and leave a
        // problem text in the store.
        QVERIFY(!C().SaveCalibrationSettings(store));
        QVERIFY(!store.lastProblem().isEmpty());
    }

private:
    QTemporaryDir m_locales;
};

QTEST_GUILESS_MAIN(TestCalibrationSettings)
#include "tst_CalibrationSettings.moc"
