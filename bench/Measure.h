#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <vector>

// What the save benchmarks measure with: the processor time of the running thread, the median
// of a set of runs, and the single-precision rounding the raw statements apply where the
// program keeps a figure as a single-precision number.
namespace bench {

inline double threadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// erp_f32(x): x as a single-precision number would hold it (NULL stays NULL).
inline void toSingle(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        sqlite3_result_double(context, double(float(sqlite3_value_double(argv[0]))));
}

} // namespace bench
