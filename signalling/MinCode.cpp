#include "MinCode.h"

#include "Numeric.h"

namespace vesk::bravik {

namespace {

// width "0"/"1" characters of value, most significant first.
void writeBits(std::uint32_t value, std::size_t width, char *bits)
{
    for (std::size_t i = 0; i < width; ++i)
        bits[i] = (value >> (width - 1 - i)) & 1u ? '1' : '0';
}

// Three digits d1 d2 d3 (each 0 counting as 10) as 100 d1 + 10 d2 + d3 - 111,
// 0 for "111" up to 999 for "000", in 10 bits.
void writeGroup(std::int32_t threeDigits, char *bits)
{
    const auto digit = [](std::int32_t d) { return d == 0 ? 10 : d; };
    const std::int32_t value =
        100 * digit(threeDigits / 100) + 10 * digit(threeDigits / 10 % 10) + digit(threeDigits % 10) - 111;
    writeBits(std::uint32_t(value), 10, bits);
}

// The reverse of the group encoding after adding 111 back: a value
// 100 a + 10 b + c whose digits each lie between 1 and 10, split and turned
// back into an ordinary three-digit number (10 becoming 0).
std::int32_t fixMinDigits(std::int32_t value)
{
    std::int32_t a = value / 100;
    std::int32_t rest = value % 100;
    if (rest < 11) {
        --a;
        rest += 100;
    }
    std::int32_t b = rest / 10;
    std::int32_t c = rest % 10;
    if (c < 1) {
        --b;
        c += 10;
    }
    const auto zeroForTen = [](std::int32_t d) { return d == 10 ? 0 : d; };
    return 100 * zeroForTen(a) + 10 * zeroForTen(b) + zeroForTen(c);
}

// The value of a text of hex digits and nothing else: no blank, sign or "0x",
// which the C library's reading would let through.
bool readHex(std::string_view digits, std::uint32_t &value)
{
    const ParsedNumber parsed = parseNumber(digits, 16);
    if (parsed.digits != digits.size())
        return false;
    value = std::uint32_t(parsed.value);
    return true;
}

void writeDecimal(std::int32_t value, std::size_t width, detail::Digits &digits)
{
    digits.size = width;
    for (std::size_t i = width; i-- > 0;) {
        digits.text[i] = char('0' + value % 10);
        value /= 10;
    }
}

} // namespace

namespace detail {

Status min1(std::int32_t exchange, std::int32_t line, bool allZeros, Min1Bits &bits)
{
    if (allZeros) {
        bits.fill('0');
        return Status::Ok;
    }
    if (exchange < 0 || exchange > 999 || line < 0 || line > 9999)
        return Status::OutOfRange;
    writeGroup(exchange, bits.data());
    writeBits(std::uint32_t(line / 1000 == 0 ? 10 : line / 1000), 4, bits.data() + 10);
    writeGroup(line % 1000, bits.data() + 14);
    return Status::Ok;
}

Status min2(std::int32_t area, bool allZeros, Min2Bits &bits)
{
    if (allZeros) {
        bits.fill('0');
        return Status::Ok;
    }
    if (area < 0 || area > 999)
        return Status::OutOfRange;
    writeGroup(area, bits.data());
    return Status::Ok;
}

Status phoneNumber(MinPart part, std::string_view minHex, Digits &digits)
{
    digits.size = 0;
    if (part == MinPart::Area) {
        // MIN2 comes as the C library reads a hex number (leading blanks, a
        // sign, a "0x" prefix; reading stops at the first other character) and
        // only its low 10 bits count. A group above 999 encodes no three
        // digits (it would decode to four).
        const std::uint32_t group = std::uint32_t(parseNumber(minHex, 16).value) & 0x3FFu;
        if (group > 999)
            return Status::OutOfRange;
        writeDecimal(fixMinDigits(std::int32_t(group) + 111), 3, digits);
        return Status::Ok;
    }

    std::uint32_t whole = 0;
    if (!readHex(minHex, whole))
        return Status::BadArgument;

    if (minHex.size() != 6)
        return Status::BadArgument;
    // MIN1: exchange group (10 bits), thousands digit (4), last three digits (10).
    if (part == MinPart::Prefix) {
        const std::uint32_t group = whole >> 14;
        if (group > 999)
            return Status::OutOfRange;
        writeDecimal(fixMinDigits(std::int32_t(group) + 111), 3, digits);
        return Status::Ok;
    }

    std::uint32_t thousands = (whole >> 10) & 0xF;
    if (thousands < 1 || thousands > 10)
        return Status::BadThousandsDigit;
    if (thousands == 10)
        thousands = 0;
    const std::uint32_t group = whole & 0x3FF;
    if (group > 999)
        return Status::OutOfRange;
    writeDecimal(fixMinDigits(std::int32_t(group) + 111) + std::int32_t(thousands) * 1000, 4, digits);
    return Status::Ok;
}

} // namespace detail

Result<std::string> min1(std::int32_t exchange, std::int32_t line, bool allZeros)
{
    detail::Min1Bits bits;
    if (const Status status = detail::min1(exchange, line, allZeros, bits); status != Status::Ok)
        return status;
    return std::string(bits.data(), bits.size());
}

Result<std::string> min2(std::int32_t area, bool allZeros)
{
    detail::Min2Bits bits;
    if (const Status status = detail::min2(area, allZeros, bits); status != Status::Ok)
        return status;
    return std::string(bits.data(), bits.size());
}

std::optional<MinPart> minPartOfKind(std::string_view kind)
{
    if (kind == "AREA")
        return MinPart::Area;
    if (kind == "PREFIX")
        return MinPart::Prefix;
    if (kind == "SUFFIX")
        return MinPart::Suffix;
    return std::nullopt;
}

Result<std::string> phoneNumber(MinPart part, std::string_view minHex)
{
    detail::Digits digits;
    if (const Status status = detail::phoneNumber(part, minHex, digits); status != Status::Ok)
        return status;
    return std::string(digits.text.data(), digits.size);
}

} // namespace vesk::bravik
