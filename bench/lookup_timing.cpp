// The lookup figures of bench_lookup without Google Benchmark, for a build that lacks it (the
// Windows cross build): each fragment class is looked up in turn for at least `kMinSeconds`,
// one lookup at a time, on a bank generated in memory, and the median and 99th percentile per
// lookup are printed, in the thread's CPU time and in wall-clock time, as bench_lookup's
// counters give them. `lookup/` is the literal pass alone, `answer/` every pass
// (QuestionLookup::run).
//   bench_lookup [ROWS...]   (default: 2860 100000 1000000)
#include "BenchFragments.h"
#include "SyntheticRows.h"

#include "search/LookupFragment.h"
#include "search/QuestionLookup.h"
#include "search/QuestionTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr double kMinSeconds = 0.3;

// The thread's CPU time. Windows counts it in ticks of 10 to 16 ms, far coarser than a lookup,
// and under Wine each reading is a call to its server that costs more than a lookup: there the
// wall clock alone is measured (the CPU columns show 0).
double threadCpuMicros()
{
#ifdef _WIN32
    return 0;
#else
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
#endif
}

double at(const std::vector<double> &sorted, double q)
{
    return sorted[std::size_t(q * double(sorted.size() - 1))];
}

template <typename Find>
void timeLookups(const char *name, qsizetype rows, FragmentClass kind, const QStringList &inputs,
                 Find find)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    qsizetype hits = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (qsizetype i = 0;; ++i) {
        const QString &input = inputs[i % inputs.size()];
        const double cpuStart = threadCpuMicros();
        const auto start = std::chrono::steady_clock::now();
        const bool found = find(input);
        const auto stop = std::chrono::steady_clock::now();
        cpu.push_back(threadCpuMicros() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        hits += found;
        if (i + 1 >= inputs.size() &&
            std::chrono::duration<double>(stop - begin).count() >= kMinSeconds)
            break;
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%s/%lld/%-16s %8zu %12.2f %12.2f %12.2f %12.2f %8.0f %%\n", name, (long long)rows,
                className(kind), wall.size(), at(cpu, 0.5), at(cpu, 0.99), at(wall, 0.5),
                at(wall, 0.99), 100.0 * double(hits) / double(wall.size()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<qsizetype> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoll(argv[i]));
    if (sizes.empty())
        sizes = {2860, 100000, 1000000};
    std::printf("%-28s %8s %12s %12s %12s %12s %9s\n", "benchmark", "lookups", "cpu_median_us",
                "cpu_p99_us", "median_us", "p99_us", "found");
    for (qsizetype rows : sizes) {
        QuestionTable::Builder builder;
        generateSyntheticRows(rows, 2860, [&](const Question &q) {
            builder.append(q.subject, q.text, q.options, q.answer);
        });
        const QuestionTable table = builder.build();
        for (FragmentClass kind : kClasses) {
            const QStringList inputs = pickFragments(table, kind);
            timeLookups("lookup", rows, kind, inputs, [&](const QString &input) {
                return table.findLast(lookupFragment(input)).has_value();
            });
            timeLookups("answer", rows, kind, inputs, [&](const QString &input) {
                return QuestionLookup::run(table, lookupFragment(input)).found();
            });
        }
    }
    return 0;
}
