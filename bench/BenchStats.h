#pragma once

#include <algorithm>
#include <cstddef>

namespace vesk::bench {

// The median of a benchmark's rounds; with an even count, the mean of the two
// middle values. `values` holds at least one round.
template <typename Values>
double median(Values values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = std::size_t(values.size());
    return n % 2 ? double(values[n / 2]) : (double(values[n / 2 - 1]) + double(values[n / 2])) / 2;
}

} // namespace vesk::bench
