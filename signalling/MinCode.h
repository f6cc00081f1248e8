#pragma once

#include "signalling/BravikExport.h"
#include "signalling/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The AMPS mobile identification number: a directory number NPA-NXX-XXXX as
// MIN2 (10 bits, the area code) and MIN1 (24 bits: exchange, thousands digit,
// last three digits), written as "0"/"1" texts, and read back from hex.
namespace vesk::bravik {

// MIN1 of exchange (0 to 999) and line number (0 to 9999): 24 "0"/"1"
// characters. allZeros gives 24 "0" whatever the digits.
VESK_BRAVIK_EXPORT Result<std::string> min1(std::int32_t exchange, std::int32_t line, bool allZeros = false);

// MIN2 of the area code (0 to 999): 10 "0"/"1" characters; allZeros gives 10 "0".
VESK_BRAVIK_EXPORT Result<std::string> min2(std::int32_t area, bool allZeros = false);

// Which digits to take back out of a MIN.
enum class MinPart { Area, Prefix, Suffix };

// "AREA", "PREFIX" or "SUFFIX" (already upper case); anything else has no part.
VESK_BRAVIK_EXPORT std::optional<MinPart> minPartOfKind(std::string_view kind);

// The digits of one part of a MIN written in hex: Area from MIN2 (read as the
// C library reads a hex number, its low 10 bits taken), Prefix (3 digits) and
// Suffix (4 digits) from MIN1 (exactly six hex digits). A digit group that no
// directory number encodes, or a thousands digit that is not one, is refused.
VESK_BRAVIK_EXPORT Result<std::string> phoneNumber(MinPart part, std::string_view minHex);

// The same without allocating, for the library's C exports: the bits or digits
// go into a fixed array, unterminated.
namespace detail {
using Min1Bits = std::array<char, 24>;
using Min2Bits = std::array<char, 10>;
struct Digits {
    std::array<char, 4> text{};
    std::size_t size = 0;
};
Status min1(std::int32_t exchange, std::int32_t line, bool allZeros, Min1Bits &bits);
Status min2(std::int32_t area, bool allZeros, Min2Bits &bits);
Status phoneNumber(MinPart part, std::string_view minHex, Digits &digits);
} // namespace detail

} // namespace vesk::bravik
