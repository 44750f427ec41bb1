// The processor time the calling thread spends on a piece of work: what
// the work itself cost, not how long a busy machine kept it waiting. For
// checks that something is never done (a decode past a cap, a parse in
// quadratic time) with a bound far above what the right work costs.
#pragma once

#include <time.h>

#include <functional>

namespace processortime
{
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double ThreadSecondsOf(const std::function<void()>& work)
{
    const double started = ThreadSeconds();
    work();
    return ThreadSeconds() - started;
}

// The least of a few runs, each in processor time: the run the machine
// disturbed least, for comparing two pieces of work in one run.
inline double FastestOf(int runs, const std::function<void()>& work)
{
    double best = 1e9;
    for (int run = 0; run < runs; ++run)
    {
        const double took = ThreadSecondsOf(work);
        best = took < best ? took : best;
    }
    return best;
}
} // namespace processortime
