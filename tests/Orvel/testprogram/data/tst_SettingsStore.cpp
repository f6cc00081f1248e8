/*
 * Tests a store that keeps settings in two INI files: one for the machine, under the station's
 * Settings folder, and one for the user. Each test builds its files in temporary places through
 * the SettingsFiles fixtures and writes through one store. It then flushes and reads back through
 * a new store or from the raw file, so every value must survive the disk. Reads of a text,
 * boolean, whole number or single fall back to their default, with a warning, when the stored text
 * does not fit the kind. Failed writes are reported by lastProblem() and files unreadable at
 * opening by openProblem(). A German desktop locale, whose decimal mark is a comma, is set up
 * first, so the files' numbers must not follow the desktop.
 */
#include "Orvel/testprogram/data/SettingsStore.h"

#include "SettingsFixture.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace vesk;
using Scope = SettingsStore::Scope;

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    // initTestCase runs once, before every other slot. The locale it sets up lives in m_locales,
    // which lasts as long as the test object.
    void initTestCase() { test::useGermanDesktop(m_locales); }

    void locate()
    {
        // The name "Orvel" gives the file name "OrvelVesk".
        QCOMPARE(SettingsStore::AppName(QStringLiteral("Orvel")), QStringLiteral("OrvelVesk"));
        const SettingsStore::Files station =
            SettingsStore::Locate(QStringLiteral("OrvelVesk"), QStringLiteral("/opt/Station/"));
        // The machine file sits in a Settings folder under the given station folder; its trailing
        // slash adds no second one.
        QCOMPARE(station.machine, QStringLiteral("/opt/Station/Settings/OrvelVesk.ini"));
        // The user file lies in the vendor folder of the user's settings, never inside the station
        // folder.
        QVERIFY2(station.user.endsWith(QStringLiteral("/Veltrion Technologies/OrvelVesk.ini")),
                 qPrintable(station.user));
        QVERIFY(!station.user.startsWith(QStringLiteral("/opt/Station")));

        // A fixture's files() must name the same two paths as its machinePath() and userPath().
        const test::SettingsFiles moved;
        QCOMPARE(moved.files().machine, moved.machinePath());
        QCOMPARE(moved.files().user, moved.userPath());
    }

    // Texts of every shape go to disk and come back through a new store.
    void textsSurvive_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("one character") << QStringLiteral("0");
        QTest::newRow("commas") << QStringLiteral("333,1,2,3");
        QTest::newRow("INI syntax") << QStringLiteral("a=b; c [d] \"e\" \\f #g");
        // A text that begins with @Variant( must come back as that text, not be read as an encoded
        // value.
        QTest::newRow("leading @") << QStringLiteral("@Variant(x)");
        QTest::newRow("surrounding blanks") << QStringLiteral("  padded  ");
        QTest::newRow("line breaks") << QStringLiteral("one\ntwo\r\nthree\t");
        QTest::newRow("non-ASCII") << QString::fromUtf8("Straße 5, Zürich – ☎");
        // "0123456789~" has 11 characters; 182 copies make 2,002, cut to 2,000.
        QTest::newRow("2,000 characters") << QStringLiteral("0123456789~").repeated(182).left(2000);
        // "x,y" repeated 33,334 times gives 100,002 characters with 33,334 commas, none of which
        // may split the value into a list.
        QTest::newRow("100,000 characters") << QStringLiteral("x,y").repeated(33334);
    }
    void textsSurvive()
    {
        QFETCH(QString, value);
        const test::SettingsFiles files;
        {
            // The inner block ends this store before the values are read back. Flush writes both
            // files and returns false if any is not written.
            SettingsStore store(files.files());
            store.SaveAppSetting(QStringLiteral("Exec"), QStringLiteral("Comments"), value);
            store.setText(Scope::User, QStringLiteral("Exec"), QStringLiteral("Store"), value);
            QVERIFY(store.Flush());
        }
        // A new store sees only what reached the disk.
        const SettingsStore store(files.files());
        QCOMPARE(store.GetAppSetting(QStringLiteral("Exec"), QStringLiteral("Comments"), QStringLiteral("-")),
                 value);
        QCOMPARE(
            store.text(Scope::User, QStringLiteral("Exec"), QStringLiteral("Store"), QStringLiteral("-")),
            value);
    }

    // Only the machine store reads an empty value as missing.
    void missingAndEmpty()
    {
        const test::SettingsFiles files;
        // Both files are given the same key with an empty value, written by hand rather than
        // through the store.
        test::SettingsFiles::write(files.machinePath(), "[Exec]\nEmpty=\n");
        test::SettingsFiles::write(files.userPath(), "[Exec]\nEmpty=\n");
        const SettingsStore store(files.files());
        const QString exec = QStringLiteral("Exec");
        // The machine store (GetAppSetting) takes the empty value as missing and returns the
        // default "d".
        QCOMPARE(store.GetAppSetting(exec, QStringLiteral("Empty"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(store.GetAppSetting(exec, QStringLiteral("Missing"), QStringLiteral("d")),
                 QStringLiteral("d"));
        // The user store keeps an empty value as an empty text; only a missing key gives the
        // default.
        QCOMPARE(store.text(Scope::User, exec, QStringLiteral("Empty"), QStringLiteral("d")), QString());
        QCOMPARE(store.text(Scope::User, exec, QStringLiteral("Missing"), QStringLiteral("d")),
                 QStringLiteral("d"));
        // An empty machine value read as a number also falls back to the default, 7.
        QCOMPARE(store.number(Scope::Machine, exec, QStringLiteral("Empty"), 7), qint16(7));
        QCOMPARE(store.boolean(Scope::Machine, exec, QStringLiteral("Missing"), true), true);
        QCOMPARE(store.single(Scope::User, exec, QStringLiteral("Missing"), 2.5f), 2.5f);
    }

    // Stored texts as a hand edit may leave them: what each kind reads, and
    // which fall back to the default with a warning.
    void conversions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("warns");

        // Boolean, default True.
        QTest::newRow("bool False") << "bool" << QByteArray("False") << "false" << false;
        QTest::newRow("bool any case") << "bool" << QByteArray("fALSE") << "false" << false;
        // The value is quoted in the file, keeping its blanks; they are trimmed before " False "
        // is read.
        QTest::newRow("bool blanks") << "bool" << QByteArray("\" False \"") << "false" << false;
        QTest::newRow("bool 0") << "bool" << QByteArray("0") << "false" << false;
        // -1 reads as true without a warning. A word such as "Nein" falls back to the default True
        // and warns.
        QTest::newRow("bool -1") << "bool" << QByteArray("-1") << "true" << false;
        QTest::newRow("bool word") << "bool" << QByteArray("Nein") << "true" << true;
        // Whole number 0 to 2, default 1.
        QTest::newRow("number 2") << "number" << QByteArray("2") << "2" << false;
        // The quoted " 0 " reads as 0 once its blanks are trimmed.
        QTest::newRow("number blanks") << "number" << QByteArray("\" 0 \"") << "0" << false;
        QTest::newRow("number letters") << "number" << QByteArray("abc") << "1" << true;
        QTest::newRow("number above range") << "number" << QByteArray("3") << "1" << true;
        QTest::newRow("number below range") << "number" << QByteArray("-1") << "1" << true;
        // 70,000 does not fit 16 bits (at most 32,767), so it falls back to the default before any
        // range is applied.
        QTest::newRow("number beyond 16 bits") << "number" << QByteArray("70000") << "1" << true;
        // A number with decimals is not cut to its whole part; it falls back to the default 1.
        QTest::newRow("number with decimals") << "number" << QByteArray("1.5") << "1" << true;
        // Single, default 12.
        QTest::newRow("single decimal point") << "single" << QByteArray("1234.5") << "1234.5" << false;
        QTest::newRow("single exponent") << "single" << QByteArray("1e-05") << "1e-05" << false;
        QTest::newRow("single negative") << "single" << QByteArray("-7275") << "-7275" << false;
        // A decimal comma is refused even though the desktop locale set in initTestCase uses one.
        QTest::newRow("single decimal comma") << "single" << QByteArray("\"1,5\"") << "12" << true;
        QTest::newRow("single thousands") << "single" << QByteArray("\"11.505,0\"") << "12" << true;
        QTest::newRow("single letters") << "single" << QByteArray("left") << "12" << true;
        QTest::newRow("single infinite") << "single" << QByteArray("inf") << "12" << true;
        // 1e39 exceeds the largest single, about 3.4e38, as inf does, so both fall back to 12.
        QTest::newRow("single too big") << "single" << QByteArray("1e39") << "12" << true;
    }
    void conversions()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        QFETCH(bool, warns);
        const test::SettingsFiles files;
        // The value is written straight into the user file, as a hand edit would leave it, without
        // passing through the store.
        test::SettingsFiles::write(files.userPath(), "[Exec]\nValue=" + stored + "\n");
        const SettingsStore store(files.files());
        // QTest fails a row whose expected warning does not come, so rows that should warn must
        // warn with this very start.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Setting \\[Exec\\] Value ")));
        const QString exec = QStringLiteral("Exec");
        const QString key = QStringLiteral("Value");
        QString read;
        if (kind == QLatin1String("bool"))
            read = store.boolean(Scope::User, exec, key, true) ? QStringLiteral("true")
                                                               : QStringLiteral("false");
        else if (kind == QLatin1String("number"))
            read = QString::number(store.number(Scope::User, exec, key, 1, 0, 2));
        else
            read = SettingsStore::singleText(store.single(Scope::User, exec, key, 12.0f));
        QCOMPARE(read, expected);
    }

    // Numbers go out with a decimal point whatever the desktop's locale, in
    // the shortest text that reads back to the same single.
    void numbersWrittenInOneForm()
    {
        const test::SettingsFiles files;
        SettingsStore store(files.files());
        const QString exec = QStringLiteral("Exec");
        // 0.1f is not exact in binary, yet the shortest text that reads back to the same single is
        // "0.1", and that is what must be written.
        store.setSingle(Scope::User, exec, QStringLiteral("Tenth"), 0.1f);
        store.setSingle(Scope::User, exec, QStringLiteral("Big"), 11505.25f);
        store.setSingle(Scope::User, exec, QStringLiteral("Smallest"), 1e-05f);
        // -32768 is the smallest 16-bit number and must be written in full.
        store.setNumber(Scope::User, exec, QStringLiteral("Number"), -32768);
        store.setBoolean(Scope::User, exec, QStringLiteral("Flag"), false);
        QVERIFY(store.Flush());

        // raw reads a group/key straight from the file, showing its text as written rather than as
        // the store reads it.
        QCOMPARE(test::SettingsFiles::raw(files.userPath(), QStringLiteral("Exec/Tenth")).toString(),
                 QStringLiteral("0.1"));
        QCOMPARE(test::SettingsFiles::raw(files.userPath(), QStringLiteral("Exec/Big")).toString(),
                 QStringLiteral("11505.25"));
        QCOMPARE(test::SettingsFiles::raw(files.userPath(), QStringLiteral("Exec/Number")).toString(),
                 QStringLiteral("-32768"));
        QCOMPARE(test::SettingsFiles::raw(files.userPath(), QStringLiteral("Exec/Flag")).toString(),
                 QStringLiteral("False"));
        const SettingsStore again(files.files());
        // The value read back must be the very same single, not one close to it.
        QCOMPARE(again.single(Scope::User, exec, QStringLiteral("Tenth"), 0), 0.1f);
        QCOMPARE(again.single(Scope::User, exec, QStringLiteral("Smallest"), 0), 1e-05f);
        QCOMPARE(again.number(Scope::User, exec, QStringLiteral("Number"), 0), qint16(-32768));
    }

    // A hand-edited value with unquoted commas is still the text as written.
    void unquotedCommas()
    {
        const test::SettingsFiles files;
        // Unquoted commas are written by hand into the machine file; the store still returns the
        // whole line as one text.
        test::SettingsFiles::write(files.machinePath(), "[Exec]\nTestToVesk=333,1,2,3\n");
        const SettingsStore store(files.files());
        QCOMPARE(store.GetAppSetting(QStringLiteral("Exec"), QStringLiteral("TestToVesk"), QString()),
                 QStringLiteral("333,1,2,3"));
    }

    void missingFoldersAreMade()
    {
        // The fixture's folders do not exist yet, so Flush must create both of them.
        const test::SettingsFiles files;
        SettingsStore store(files.files());
        store.SaveAppSetting(QStringLiteral("Calibration"), QStringLiteral("MIN"), QStringLiteral("1"));
        store.setText(Scope::User, QStringLiteral("Exec"), QStringLiteral("Store"), QStringLiteral("2"));
        QVERIFY(store.Flush());
        QVERIFY(store.lastProblem().isEmpty());
        QVERIFY(QFile::exists(files.machinePath()));
        QVERIFY(QFile::exists(files.userPath()));
    }

    // A file that cannot be written is reported by name, the other store is
    // still written, and once the file can be written the next flush writes
    // what was left and reports nothing.
    void failedWriteReported_data()
    {
        QTest::addColumn<bool>("machineFails");
        QTest::newRow("machine store") << true;
        QTest::newRow("user store") << false;
    }
    void failedWriteReported()
    {
        QFETCH(bool, machineFails);
        // The fixture blocks one of its two paths from being written; files(machineFails) makes
        // the blocked path the machine file or the user file.
        const test::BlockedSettingsFiles files;
        const QString blocked = files.blockedPath();
        const QString good = files.goodPath();
        SettingsStore store(files.files(machineFails));
        store.SaveAppSetting(QStringLiteral("Exec"), QStringLiteral("Key"), QStringLiteral("value"));
        store.setText(Scope::User, QStringLiteral("Exec"), QStringLiteral("Key"), QStringLiteral("value"));
        // A failed write warns with "was not saved".
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not saved")));
        // The flush fails as a whole, yet the good file is still written, as the next check shows.
        QVERIFY(!store.Flush());
        QVERIFY2(store.lastProblem().contains(blocked), qPrintable(store.lastProblem()));
        QVERIFY(!store.lastProblem().contains(good));
        QCOMPARE(test::SettingsFiles::raw(good, QStringLiteral("Exec/Key")).toString(),
                 QStringLiteral("value"));

        // Once the path is unblocked, a second Flush writes the values left unsaved by the first.
        // The store must therefore keep them pending across the failed flush.
        files.unblock();
        QVERIFY2(store.Flush(), qPrintable(store.lastProblem()));
        QVERIFY(store.lastProblem().isEmpty());
        QCOMPARE(test::SettingsFiles::raw(blocked, QStringLiteral("Exec/Key")).toString(),
                 QStringLiteral("value"));
    }

    // A file that is no settings file is told when the store opens (by name,
    // and that defaults stand in); its values read as defaults, and the save
    // that writes it anew reports nothing.
    void unreadableFileToldAtOpening_data()
    {
        QTest::addColumn<bool>("machine");
        QTest::addColumn<QByteArray>("content");
        // 4,096 bytes of noise, the same for both rows that use them.
        const QByteArray random = test::SettingsFiles::noise(4096, 31);
        QTest::newRow("random bytes, machine store") << true << random;
        QTest::newRow("random bytes, user store") << false << random;
        // A group holding a line without "=" is enough for the file to count as no settings file.
        QTest::newRow("a line that is no setting") << true << QByteArray("[Exec]\nno setting here\n");
    }
    void unreadableFileToldAtOpening()
    {
        QFETCH(bool, machine);
        QFETCH(QByteArray, content);
        const test::SettingsFiles files;
        const QString broken = machine ? files.machinePath() : files.userPath();
        const QString other = machine ? files.userPath() : files.machinePath();
        test::SettingsFiles::write(broken, content);
        const Scope scope = machine ? Scope::Machine : Scope::User;

        // The warning comes while the store is constructed, so it must be expected before the next
        // line.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        SettingsStore store(files.files());
        QVERIFY2(store.openProblem().contains(broken), qPrintable(store.openProblem()));
        QVERIFY(!store.openProblem().contains(other));
        QVERIFY(store.openProblem().contains(QStringLiteral("not a settings file")));
        QVERIFY(store.openProblem().contains(QStringLiteral("written anew")));
        // Nothing is read from the broken file; every key gives its default.
        QCOMPARE(
            store.text(scope, QStringLiteral("Exec"), QStringLiteral("CurrentTestPlan"), QStringLiteral("-")),
            QStringLiteral("-"));

        // The first save writes the broken file anew, with only the store's own values.
        store.setText(scope, QStringLiteral("Exec"), QStringLiteral("Store"), QStringLiteral("Main St"));
        QVERIFY2(store.Flush(), qPrintable(store.lastProblem()));
        QVERIFY(store.lastProblem().isEmpty());
        QCOMPARE(test::SettingsFiles::raw(broken, QStringLiteral("Exec/Store")).toString(),
                 QStringLiteral("Main St"));
        // Written anew, the file reads without a word.
        const SettingsStore reopened(files.files());
        QVERIFY2(reopened.openProblem().isEmpty(), qPrintable(reopened.openProblem()));
    }

    // A file that cannot be opened at all (here a folder in its place) is not
    // promised a rewrite it cannot have: the message says that nothing is
    // saved to it, and a save indeed fails.
    void aFileThatCannotBeOpenedIsNotPromisedARewrite_data()
    {
        QTest::addColumn<bool>("machine");
        QTest::newRow("machine store") << true;
        QTest::newRow("user store") << false;
    }
    void aFileThatCannotBeOpenedIsNotPromisedARewrite()
    {
        QFETCH(bool, machine);
        const test::SettingsFiles files;
        const QString blocked = machine ? files.machinePath() : files.userPath();
        // A folder at the settings file's path cannot be opened as a file at all.
        QVERIFY(QDir().mkpath(blocked));
        const Scope scope = machine ? Scope::Machine : Scope::User;

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read")));
        SettingsStore store(files.files());
        const QString told = store.openProblem();
        // The message gives the path with the platform's own separators.
        QVERIFY2(told.contains(QDir::toNativeSeparators(blocked)), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("cannot be opened")), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("written anew")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("nothing can be saved to it")), qPrintable(told));

        store.setText(scope, QStringLiteral("Exec"), QStringLiteral("Store"), QStringLiteral("Main St"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not saved")));
        // As the message said, the save fails and warns "was not saved".
        QVERIFY(!store.Flush());
    }

private:
    // Holds what useGermanDesktop sets up, for the whole run.
    QTemporaryDir m_locales;
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, not a GUI application, before running the slots.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_SettingsStore.moc"
