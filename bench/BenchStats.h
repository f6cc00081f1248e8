#pragma once

#include <algorithm>
#include <cstddef>
#include <ctime>

#include <sys/resource.h>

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

// Takes the two sides of a benchmark's round, the one that goes first
// changing from round to round, so that a slow spell of a shared machine and
// whatever one side leaves warm for the other fall on both alike.
template <typename First, typename Second>
void inTurn(int round, First &&first, Second &&second)
{
    if (round % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}

// The CPU time the calling thread has used, in milliseconds. Other programs
// on a shared machine slow a measured piece of work down without adding to
// it, so benchmarks judge their ratios by it.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The CPU time (user and system) of the child processes waited for so far,
// in milliseconds: a measured program's own time is the difference around it.
inline double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace vesk::bench
