// Lookup speed at 2,860, 100,000 and 1,000,000 rows, against the old way of reading the whole
// table from the file on every lookup (then through libmdb, now through src/jet's reader);
// connect time and memory of the loaded bank. `lookup/` is the literal pass alone, `program/`
// the whole BankQuery::findLast the window calls, `answer/` the whole QuestionLookup::run on the
// table in memory (every pass, any bank).
//
// Banks come from files made by `qinglan-bank synth N -o FILE` in the folder named by
// QINGLAN_BENCH_BANK_DIR (synth-N.slg); without a file the rows are generated in memory and
// the benchmarks that need a file are skipped.
#include "BenchFragments.h"
#include "ProcessMemory.h"
#include "SyntheticRows.h"

#include "data/BankConnection.h"
#include "data/BankQuery.h"
#include "data/BankSchema.h"
#include "jet/JetDatabase.h"
#include "search/LookupFragment.h"
#include "search/QuestionLookup.h"
#include "search/QuestionTable.h"
#include "search/TextFold.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

namespace {

QString bankFile(qsizetype rows)
{
    const QString dir = qEnvironmentVariable("QINGLAN_BENCH_BANK_DIR");
    const QString file = dir + QStringLiteral("/synth-%1.slg").arg(rows);
    return !dir.isEmpty() && QFile::exists(file) ? file : QString();
}

// One bank at a time is kept, so that the memory figure of the largest is its own.
struct Bank {
    qsizetype rows = 0;
    QString file;
    std::unique_ptr<BankConnection> connection;
    std::unique_ptr<QuestionTable> generated;
    double loadSeconds = 0;
    qint64 rssBefore = 0;
    qint64 rssAfter = 0;
    QHash<int, QStringList> fragments;

    const QuestionTable &table() const { return connection ? *connection->table() : *generated; }
};

std::unique_ptr<Bank> g_bank;

Bank &bank(qsizetype rows)
{
    if (g_bank && g_bank->rows == rows)
        return *g_bank;
    g_bank.reset();
    auto b = std::make_unique<Bank>();
    b->rows = rows;
    b->file = bankFile(rows);
    b->rssBefore = residentBytes();
    QElapsedTimer timer;
    timer.start();
    if (!b->file.isEmpty()) {
        b->connection = std::make_unique<BankConnection>();
        b->connection->setFileName(b->file);
        b->connection->Open();
        if (!b->connection->table())
            qFatal("%s: %s", qPrintable(b->file), qPrintable(b->connection->schemaError()));
    } else {
        QuestionTable::Builder builder;
        generateSyntheticRows(rows, 2860, [&](const Question &q) {
            builder.append(q.subject, q.text, q.options, q.answer);
        });
        b->generated = std::make_unique<QuestionTable>(builder.build());
    }
    b->loadSeconds = timer.nsecsElapsed() / 1e9;
    b->rssAfter = residentBytes();
    for (FragmentClass c : kClasses)
        b->fragments[int(c)] = pickFragments(b->table(), c);
    std::fprintf(stderr, "bank %lld rows from %s: loaded in %.2f s\n", (long long)rows,
                 b->file.isEmpty() ? "memory" : qPrintable(b->file), b->loadSeconds);
    g_bank = std::move(b);
    return *g_bank;
}

void reportLatencies(benchmark::State &state, std::vector<double> &micros,
                     const std::string &prefix = std::string())
{
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[std::size_t(q * double(micros.size() - 1))]; };
    state.counters[prefix + "median_us"] = at(0.5);
    state.counters[prefix + "p99_us"] = at(0.99);
    state.counters[prefix + "max_us"] = micros.back();
}

// The calling thread's CPU time: on a machine shared with builds, the wall clock of one lookup
// also counts the time other processes held the core.
double threadCpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Times `find` on the inputs in turn, one per iteration, and reports the latencies (wall clock,
// and the thread's CPU time as cpu_…) and the share of inputs that found a row.
template <typename Find>
void timeLookups(benchmark::State &state, const QStringList &inputs, Find find)
{
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    qsizetype i = 0;
    qsizetype hits = 0;
    for (auto _ : state) {
        const QString &input = inputs[i++ % inputs.size()];
        const double cpuStart = threadCpuMicros();
        const auto start = std::chrono::steady_clock::now();
        const auto found = find(input);
        const auto stop = std::chrono::steady_clock::now();
        cpuMicros.push_back(threadCpuMicros() - cpuStart);
        benchmark::DoNotOptimize(found);
        hits += found.has_value();
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    reportLatencies(state, micros);
    reportLatencies(state, cpuMicros, "cpu_");
    state.counters["hit_ratio"] = double(hits) / double(micros.size());
}

// One lookup per iteration, as the input box's change handler runs it: fragment taken from the
// input text, folded, searched, the row copied out.
void lookup(benchmark::State &state, qsizetype rows, FragmentClass kind)
{
    Bank &b = bank(rows);
    timeLookups(state, b.fragments[int(kind)],
                [&](const QString &input) { return b.table().findLast(lookupFragment(input)); });
}

// Every pass, on the table in memory: what the window's lookup does beyond the connection.
void answer(benchmark::State &state, qsizetype rows, FragmentClass kind)
{
    Bank &b = bank(rows);
    timeLookups(state, b.fragments[int(kind)], [&](const QString &input) {
        const LookupResult r = QuestionLookup::run(b.table(), lookupFragment(input));
        return r.found() ? std::optional(r.row) : std::nullopt;
    });
}

// The whole lookup as the window calls it: ADOQuery1's findLast on the open connection,
// including any passes behind the literal one.
void program(benchmark::State &state, qsizetype rows, FragmentClass kind)
{
    Bank &b = bank(rows);
    if (!b.connection) {
        state.SkipWithError("no bank file (QINGLAN_BENCH_BANK_DIR)");
        return;
    }
    BankQuery query(b.connection.get());
    timeLookups(state, b.fragments[int(kind)],
                [&](const QString &input) { return query.findLast(input); });
}

// What the program did before: every lookup reads the whole table from the open file (through
// libmdb then; through the Jet reader here) and keeps the last row whose question holds the
// fragment.
void baseline(benchmark::State &state, qsizetype rows, FragmentClass kind)
{
    Bank &b = bank(rows);
    if (b.file.isEmpty()) {
        state.SkipWithError("no bank file (QINGLAN_BENCH_BANK_DIR)");
        return;
    }
    const auto db = JetDatabase::open(b.file);
    const std::array<int, 4> at = BankSchema::locateColumns(db->columns(BankSchema::tableName()));
    const QStringList &inputs = b.fragments[int(kind)];
    std::vector<double> micros;
    qsizetype i = 0;
    for (auto _ : state) {
        const QString fragment = foldText(lookupFragment(inputs[i++ % inputs.size()]));
        const auto start = std::chrono::steady_clock::now();
        Question last;
        db->forEachRow(BankSchema::tableName(), [&](const JetRow &row) {
            if (!fragment.isEmpty() && foldText(row[at[1]].text).contains(fragment))
                last = {row[at[0]].text, row[at[1]].text, row[at[2]].text, row[at[3]].text};
        });
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(last);
        micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    reportLatencies(state, micros);
}

// Open and load: what DataModuleCreate does.
void connect(benchmark::State &state, QString file)
{
    if (file.isEmpty() || !QFile::exists(file)) {
        state.SkipWithError("no bank file");
        return;
    }
    g_bank.reset();
    qsizetype rows = 0;
    for (auto _ : state) {
        BankConnection connection;
        connection.setFileName(file);
        connection.Open();
        rows = connection.table() ? connection.table()->size() : -1;
    }
    state.counters["rows"] = double(rows);
}

void memory(benchmark::State &state, qsizetype rows)
{
    g_bank.reset();
    Bank &b = bank(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.table().size());
    state.counters["rss_MB"] = double(b.rssAfter) / (1 << 20);
    state.counters["rss_growth_MB"] = double(b.rssAfter - b.rssBefore) / (1 << 20);
    state.counters["peak_rss_MB"] = double(peakResidentBytes()) / (1 << 20);
    state.counters["table_MB"] = double(b.table().bytes()) / (1 << 20);
    state.counters["load_s"] = b.loadSeconds;
}

} // namespace

int main(int argc, char **argv)
{
    const QString demo = qEnvironmentVariable("QINGLAN_BENCH_DEMO_BANK");
    benchmark::RegisterBenchmark("connect/demo_bank", connect, demo)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    for (qsizetype rows : {qsizetype(2860), qsizetype(100000), qsizetype(1000000)}) {
        const std::string n = std::to_string(rows);
        benchmark::RegisterBenchmark(("connect/" + n).c_str(), connect, bankFile(rows))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(rows >= 1000000 ? 1 : 3);
        benchmark::RegisterBenchmark(("memory/" + n).c_str(), memory, rows)->Iterations(1);
        for (FragmentClass c : kClasses) {
            benchmark::RegisterBenchmark(("answer/" + n + "/" + className(c)).c_str(), answer, rows,
                                         c)
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.3);
            benchmark::RegisterBenchmark(("lookup/" + n + "/" + className(c)).c_str(), lookup, rows,
                                         c)
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.3);
            benchmark::RegisterBenchmark(("program/" + n + "/" + className(c)).c_str(), program,
                                         rows, c)
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.3);
        }
        if (rows <= 100000) {
            for (FragmentClass c : {FragmentClass::Typical, FragmentClass::NoMatch}) {
                benchmark::RegisterBenchmark(("baseline/" + n + "/" + className(c)).c_str(),
                                             baseline, rows, c)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(rows >= 100000 ? 5 : 20);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_bank.reset();
    return 0;
}
