#include "signalling/Bravik.h"
#include "signalling/MinCode.h"
#include "tests/common/TestLocale.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <array>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace vesk::bravik;

namespace {

// "0"/"1" text to upper-case hex, four bits a digit (count divides by 4),
// NUL-terminated; false when a character is not a bit.
bool bitsToHex(const char *bits, int count, char *hex)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < count; i += 4) {
        int value = 0;
        for (int j = 0; j < 4; ++j) {
            if (bits[i + j] != '0' && bits[i + j] != '1')
                return false;
            value = value * 2 + (bits[i + j] == '1');
        }
        hex[i / 4] = digits[value];
    }
    hex[count / 4] = '\0';
    return true;
}

// MIN2 is 10 bits: as hex its value, written with three digits.
QByteArray min2ToHex(const char *bits)
{
    int value = 0;
    for (int i = 0; i < 10; ++i)
        value = value * 2 + (bits[i] == '1');
    return QByteArray::number(value, 16).toUpper().rightJustified(3, '0');
}

// The number of a text of exactly `length` decimal digits, else -1.
int decimal(const char *digits, int length)
{
    int value = 0;
    for (int i = 0; i < length; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return -1;
        value = value * 10 + (digits[i] - '0');
    }
    return digits[length] == '\0' ? value : -1;
}

} // namespace

Q_DECLARE_METATYPE(vesk::bravik::Status)

class TestMinCode : public QObject {
    Q_OBJECT

private slots:
    void min1Examples_data()
    {
        QTest::addColumn<int>("exchange");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("bits");
        QTest::newRow("555-1234") << 555 << 1234 << QByteArray("011011110000010001111011");
        QTest::newRow("thousands 0 counts as 10") << 555 << 0 << QByteArray("011011110010101111100111");
        // 111 is the smallest group, 000 the largest (999).
        QTest::newRow("111-1111") << 111 << 1111 << QByteArray("000000000000010000000000");
        QTest::newRow("000-0000") << 0 << 0 << QByteArray("111110011110101111100111");
        QTest::newRow("999-9999") << 999 << 9999 << QByteArray("110111100010011101111000");
    }
    void min1Examples()
    {
        QFETCH(int, exchange);
        QFETCH(int, line);
        QFETCH(QByteArray, bits);
        QCOMPARE(QByteArray::fromStdString(*min1(exchange, line)), bits);
        char out[25];
        std::memset(out, 'x', sizeof out);
        QCOMPARE(Min_1(out, sizeof out, exchange, line, 0), int(BRAVIK_OK));
        QCOMPARE(QByteArray(out), bits);
    }

    void min2Examples_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<QByteArray>("bits");
        QTest::newRow("206") << 206 << QByteArray("0011000011");
        QTest::newRow("111 is all zeros") << 111 << QByteArray("0000000000");
        QTest::newRow("0 written as 000") << 0 << QByteArray("1111100111");
        QTest::newRow("10 written as 010") << 10 << QByteArray("1110001101");
    }
    void min2Examples()
    {
        QFETCH(int, area);
        QFETCH(QByteArray, bits);
        QCOMPARE(QByteArray::fromStdString(*min2(area)), bits);
        char out[11];
        QCOMPARE(Min_2(out, sizeof out, area, 0), int(BRAVIK_OK));
        QCOMPARE(QByteArray(out), bits);
    }

    void allZerosIgnoresTheDigits()
    {
        char out1[25];
        char out2[11];
        // Even numbers that would be refused: the flag asks for no number at all.
        QCOMPARE(Min_1(out1, sizeof out1, 555, 12345, 1), int(BRAVIK_OK));
        QCOMPARE(QByteArray(out1), QByteArray(24, '0'));
        QCOMPARE(Min_2(out2, sizeof out2, -4, 1), int(BRAVIK_OK));
        QCOMPARE(QByteArray(out2), QByteArray(10, '0'));
        // Only 1 means all zeros; any other flag encodes.
        QCOMPARE(Min_2(out2, sizeof out2, 206, 2), int(BRAVIK_OK));
        QCOMPARE(QByteArray(out2), QByteArray("0011000011"));
    }

    void numbersOutsideTheirDigitsAreRefused_data()
    {
        QTest::addColumn<int>("exchange");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("area");
        QTest::newRow("exchange of four digits") << 1000 << 1234 << 206;
        QTest::newRow("negative exchange") << -1 << 1234 << 206;
        QTest::newRow("line of five digits") << 555 << 10000 << 206;
        QTest::newRow("negative line") << 555 << -5 << 206;
        QTest::newRow("area of four digits") << 555 << 1234 << 1000;
        QTest::newRow("negative area") << 555 << 1234 << -206;
    }
    void numbersOutsideTheirDigitsAreRefused()
    {
        QFETCH(int, exchange);
        QFETCH(int, line);
        QFETCH(int, area);
        const bool min1Valid = exchange >= 0 && exchange <= 999 && line >= 0 && line <= 9999;
        char out1[25];
        std::memset(out1, 'x', sizeof out1);
        QCOMPARE(Min_1(out1, sizeof out1, exchange, line, 0),
                 min1Valid ? int(BRAVIK_OK) : int(BRAVIK_OUT_OF_RANGE));
        QCOMPARE(min1(exchange, line).ok(), min1Valid);
        if (!min1Valid)
            QCOMPARE(out1[0], '\0');

        const bool min2Valid = area >= 0 && area <= 999;
        char out2[11];
        std::memset(out2, 'x', sizeof out2);
        QCOMPARE(Min_2(out2, sizeof out2, area, 0), min2Valid ? int(BRAVIK_OK) : int(BRAVIK_OUT_OF_RANGE));
        QCOMPARE(min2(area).status(), min2Valid ? Status::Ok : Status::OutOfRange);
        if (!min2Valid)
            QCOMPARE(out2[0], '\0');
    }

    void shortBuffersAreNeverOverrun()
    {
        // The old callers sized their buffers for the bits alone, without the
        // NUL: such a buffer is refused, and no byte after it is touched.
        char guarded1[26];
        std::memset(guarded1, 'x', sizeof guarded1);
        QCOMPARE(Min_1(guarded1, 24, 555, 1234, 0), int(BRAVIK_BUFFER_TOO_SMALL));
        QCOMPARE(guarded1[0], '\0');
        QCOMPARE(guarded1[24], 'x');
        QCOMPARE(guarded1[25], 'x');

        char guarded2[12];
        std::memset(guarded2, 'x', sizeof guarded2);
        QCOMPARE(Min_2(guarded2, 10, 206, 0), int(BRAVIK_BUFFER_TOO_SMALL));
        QCOMPARE(guarded2[10], 'x');
        QCOMPARE(Min_2(guarded2, 0, 206, 0), int(BRAVIK_BUFFER_TOO_SMALL));
        QCOMPARE(Min_2(nullptr, 11, 206, 0), int(BRAVIK_BUFFER_TOO_SMALL));
    }

    void phoneNumberExamples_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("minHex");
        QTest::addColumn<QByteArray>("digits");
        QTest::newRow("prefix in lower case")
            << QByteArray("prefix") << QByteArray("6F047B") << QByteArray("555");
        QTest::newRow("suffix") << QByteArray("SUFFIX") << QByteArray("6F047B") << QByteArray("1234");
        QTest::newRow("suffix of 0000") << QByteArray("Suffix") << QByteArray("6F2BE7") << QByteArray("0000");
        QTest::newRow("area") << QByteArray("AREA") << QByteArray("0C3") << QByteArray("206");
        QTest::newRow("area in fewer digits") << QByteArray("area") << QByteArray("c3") << QByteArray("206");
        // MIN2 is read as the C library reads hex, and only its low 10 bits count.
        QTest::newRow("area wider than MIN2") << QByteArray("AREA") << QByteArray("4C3") << QByteArray("206");
        QTest::newRow("area of four digits") << QByteArray("AREA") << QByteArray("00C3") << QByteArray("206");
        QTest::newRow("area after blanks") << QByteArray("AREA") << QByteArray("  0C3") << QByteArray("206");
        QTest::newRow("area with 0x") << QByteArray("AREA") << QByteArray("0x3") << QByteArray("114");
        QTest::newRow("area up to a non-hex character")
            << QByteArray("AREA") << QByteArray("C3G1") << QByteArray("206");
        QTest::newRow("empty area") << QByteArray("AREA") << QByteArray("") << QByteArray("111");
        QTest::newRow("lower-case hex") << QByteArray("SUFFIX") << QByteArray("6f047b") << QByteArray("1234");
    }
    void phoneNumberExamples()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, minHex);
        QFETCH(QByteArray, digits);
        char out[5];
        int32_t error = 7;
        QCOMPARE(PhoneNumber(kind.data(), minHex.constData(), 0, &error, out, sizeof out), int(BRAVIK_OK));
        QCOMPARE(QByteArray(out), digits);
        // The caller's kind is upper-cased in place.
        QCOMPARE(kind, kind.toUpper());
        QCOMPARE(error, kind == "SUFFIX" ? 0 : 7);
    }

    void phoneNumberRefusals_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("minHex");
        QTest::addColumn<int>("noCheck");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("error"); // 7: left untouched
        // Thousands digit 0 (bits 0000) and 12 (1100): no digit of a number.
        QTest::newRow("thousands 0") << QByteArray("SUFFIX") << QByteArray("6F007B") << 0
                                     << int(BRAVIK_BAD_THOUSANDS_DIGIT) << 1;
        QTest::newRow("thousands 12 unchecked")
            << QByteArray("SUFFIX") << QByteArray("6F307B") << 1 << int(BRAVIK_BAD_THOUSANDS_DIGIT) << 1;
        QTest::newRow("thousands 15")
            << QByteArray("SUFFIX") << QByteArray("6F3C7B") << 0 << int(BRAVIK_BAD_THOUSANDS_DIGIT) << 1;
        // Group values 1000 to 1023 encode no three digits.
        QTest::newRow("area 3FF") << QByteArray("AREA") << QByteArray("3FF") << 0 << int(BRAVIK_OUT_OF_RANGE)
                                  << 7;
        QTest::newRow("area 3E8") << QByteArray("AREA") << QByteArray("3E8") << 0 << int(BRAVIK_OUT_OF_RANGE)
                                  << 7;
        QTest::newRow("prefix group 1023")
            << QByteArray("PREFIX") << QByteArray("FFC47B") << 0 << int(BRAVIK_OUT_OF_RANGE) << 7;
        QTest::newRow("suffix group 1000")
            << QByteArray("SUFFIX") << QByteArray("6F07E8") << 0 << int(BRAVIK_OUT_OF_RANGE) << 1;
        QTest::newRow("short MIN1") << QByteArray("SUFFIX") << QByteArray("6F04") << 0
                                    << int(BRAVIK_BAD_ARGUMENT) << 1;
        QTest::newRow("long MIN1") << QByteArray("PREFIX") << QByteArray("6F047B0") << 0
                                   << int(BRAVIK_BAD_ARGUMENT) << 7;
        QTest::newRow("not hex") << QByteArray("PREFIX") << QByteArray("6G047B") << 0
                                 << int(BRAVIK_BAD_ARGUMENT) << 7;
        QTest::newRow("blank in it") << QByteArray("SUFFIX") << QByteArray(" 6F047") << 0
                                     << int(BRAVIK_BAD_ARGUMENT) << 1;
        QTest::newRow("signed") << QByteArray("PREFIX") << QByteArray("+F047B") << 0
                                << int(BRAVIK_BAD_ARGUMENT) << 7;
    }
    void phoneNumberRefusals()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, minHex);
        QFETCH(int, noCheck);
        QFETCH(int, result);
        QFETCH(int, error);
        char out[8];
        std::memset(out, 'x', sizeof out);
        int32_t errorFlag = 7;
        QCOMPARE(PhoneNumber(kind.data(), minHex.constData(), noCheck, &errorFlag, out, sizeof out), result);
        QCOMPARE(out[0], '\0');
        QCOMPARE(errorFlag, error);
    }

    void badThousandsDigitIsReportedOnStandardOutput()
    {
        QTemporaryFile captured;
        QVERIFY(captured.open());
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        dup2(captured.handle(), STDOUT_FILENO);
        char kind[] = "SUFFIX";
        char out[5];
        int32_t error = 0;
        const int32_t checked = PhoneNumber(kind, "6F3C7B", 0, &error, out, sizeof out);
        // With noCheck the refusal is silent.
        const int32_t unchecked = PhoneNumber(kind, "6F307B", 1, &error, out, sizeof out);
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        QCOMPARE(checked, int32_t(BRAVIK_BAD_THOUSANDS_DIGIT));
        QCOMPARE(unchecked, int32_t(BRAVIK_BAD_THOUSANDS_DIGIT));
        captured.seek(0);
        QCOMPARE(captured.readAll(), QByteArray("Error in MIN1 number 3C in thousands digit conversion.\n"));
    }

    void kindIsUpperCasedWhateverTheLocale()
    {
        // Turkish upper-cases "i" to a dotted capital I, which a single byte
        // cannot hold: the C library then leaves "i" as it is.
        QTemporaryDir locales;
        if (!vesk::test::useCLocale(QStringLiteral("tr_TR.UTF-8"), locales))
            QSKIP("No Turkish locale for the C library here (the locales package is missing)");
        const auto restore = qScopeGuard([] { std::setlocale(LC_ALL, "C"); });
        char kind[] = "prefix";
        char out[4];
        int32_t error = 7;
        QCOMPARE(PhoneNumber(kind, "6F047B", 0, &error, out, sizeof out), int(BRAVIK_OK));
        QCOMPARE(QByteArray(kind), QByteArray("PREFIX"));
        QCOMPARE(QByteArray(out), QByteArray("555"));
    }

    void phoneNumberOfAnotherKindGivesNothing()
    {
        char kind[] = "exchange";
        char out[5] = "xxxx";
        int32_t error = 7;
        QCOMPARE(PhoneNumber(kind, "6F047B", 0, &error, out, sizeof out), int(BRAVIK_OK));
        QCOMPARE(out[0], '\0');
        QCOMPARE(error, 7);
        QCOMPARE(QByteArray(kind), QByteArray("EXCHANGE"));
        // Whole-word comparison: a longer word is no kind either.
        char longer[] = "SUFFIXES";
        QCOMPARE(PhoneNumber(longer, "6F047B", 0, &error, out, sizeof out), int(BRAVIK_OK));
        QCOMPARE(out[0], '\0');
    }

    void phoneNumberBuffers()
    {
        char kind[] = "SUFFIX";
        char out[6];
        std::memset(out, 'x', sizeof out);
        int32_t error = 7;
        QCOMPARE(PhoneNumber(kind, "6F047B", 0, &error, out, 4), int(BRAVIK_BUFFER_TOO_SMALL));
        QCOMPARE(out[0], '\0');
        QCOMPARE(out[4], 'x');
        QCOMPARE(PhoneNumber(kind, "6F047B", 0, &error, out, 5), int(BRAVIK_OK));
        QCOMPARE(QByteArray(out), QByteArray("1234"));
        QCOMPARE(PhoneNumber(nullptr, "6F047B", 0, &error, out, 5), int(BRAVIK_BAD_ARGUMENT));
        QCOMPARE(PhoneNumber(kind, nullptr, 0, &error, out, 5), int(BRAVIK_BAD_ARGUMENT));
        // The error flag is optional.
        QCOMPARE(PhoneNumber(kind, "6F047B", 0, nullptr, out, 5), int(BRAVIK_OK));
    }

    void cppInterfaceMatchesTheExports()
    {
        QCOMPARE(minPartOfKind("AREA"), std::optional<MinPart>(MinPart::Area));
        QCOMPARE(minPartOfKind("area"), std::optional<MinPart>());
        QCOMPARE(*phoneNumber(MinPart::Prefix, "6F047B"), std::string("555"));
        QCOMPARE(phoneNumber(MinPart::Suffix, "6F3C7B").status(), Status::BadThousandsDigit);
        QCOMPARE(phoneNumber(MinPart::Area, "3FF").status(), Status::OutOfRange);
    }

    // Every directory number survives encoding and decoding: each exchange
    // with each line number through MIN1, each area code through MIN2. Ten
    // million numbers, so the loop keeps to stack buffers.
    void everyMin1RoundTrips()
    {
        char bits[25];
        char hex[7];
        char prefix[4];
        char suffix[5];
        char kindPrefix[] = "PREFIX";
        char kindSuffix[] = "SUFFIX";
        int failures = 0;
        for (int exchange = 0; exchange <= 999; ++exchange) {
            for (int line = 0; line <= 9999; ++line) {
                int32_t error = 7;
                const bool ok = Min_1(bits, sizeof bits, exchange, line, 0) == BRAVIK_OK &&
                                bits[24] == '\0' && bitsToHex(bits, 24, hex) &&
                                PhoneNumber(kindPrefix, hex, 0, &error, prefix, sizeof prefix) == BRAVIK_OK &&
                                PhoneNumber(kindSuffix, hex, 0, &error, suffix, sizeof suffix) == BRAVIK_OK &&
                                error == 0 && decimal(prefix, 3) == exchange && decimal(suffix, 4) == line;
                if (!ok && ++failures <= 5)
                    qWarning("MIN1 of %03d-%04d does not round-trip", exchange, line);
            }
        }
        QCOMPARE(failures, 0);
    }

    void everyMin2RoundTrips()
    {
        char bits[11];
        char digits[4];
        char kind[] = "AREA";
        for (int area = 0; area <= 999; ++area) {
            QCOMPARE(Min_2(bits, sizeof bits, area, 0), int(BRAVIK_OK));
            const QByteArray hex = min2ToHex(bits);
            QCOMPARE(PhoneNumber(kind, hex.constData(), 0, nullptr, digits, sizeof digits), int(BRAVIK_OK));
            QCOMPARE(QByteArray(digits), QByteArray::number(area).rightJustified(3, '0'));
        }
    }
};

QTEST_GUILESS_MAIN(TestMinCode)
#include "tst_MinCode.moc"
