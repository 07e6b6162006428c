// Lookup time of the tolerant passes at 2,860, 100,000 and 1,000,000 synthetic rows: copies
// that only the loose pass finds, copies with a misread character, and questions the bank lacks
// (every pass runs and fails: the slowest case). Each lookup runs as the input box's does:
// literal first, the tolerant passes after it. Also what the loose index adds to connecting
// (loose forms and their index) and to memory.
#include "ProcessMemory.h"
#include "SyntheticRows.h"

#include "search/LookalikeData.h"
#include "search/Lookalikes.h"
#include "search/LookupFragment.h"
#include "search/LooseMatcher.h"
#include "search/LooseText.h"
#include "search/QuestionLookup.h"
#include "search/QuestionTable.h"

#include <QElapsedTimer>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <random>

namespace {

// Each kind of tolerant-lookup input gets its own list in Bank::inputs and one benchmark per row
// count.
enum class Copy {
    LooseCopy,
    MisreadCopy,
    MisreadPiece,
    AbsentQuestion,
    AbsentPiece,
    Paste,
    Block,
    CommonPiece,
    BlankPiece
};

// This is the label in the benchmark name "tolerant/ROWS/label".
const char *copyName(Copy c)
{
    switch (c) {
    case Copy::LooseCopy:
        return "loose_copy";
    case Copy::MisreadCopy:
        return "misread_whole";
    case Copy::MisreadPiece:
        return "misread_piece_16";
    case Copy::AbsentQuestion:
        return "absent_question";
    case Copy::AbsentPiece:
        return "absent_piece_12";
    case Copy::Paste:
        return "paste_10000";
    case Copy::Block:
        return "block_2000";
    case Copy::CommonPiece:
        return "common_piece_2";
    case Copy::BlankPiece:
        return "blank_piece";
    }
    return "";
}

// Holds one generated table, the two build timings and the inputs for every Copy kind.
struct Bank {
    qsizetype rows = 0;
    std::unique_ptr<QuestionTable> table;
    double buildSeconds = 0;
    double looseSeconds = 0; // loose forms and their index alone, built a second time
    std::map<Copy, QStringList> inputs;
};

// Only one bank lives at a time. bank() frees the previous one before building a table of another
// size.
std::unique_ptr<Bank> g_bank;

// CPU time of this thread: the machine the figures come from is shared, and wall time would
// count the time other processes ran.
double threadCpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// A look-alike of the character from the lookup's own table, or the character itself.
QChar lookalikeOf(QChar c)
{
    // kLookalikePairs stores pairs as two consecutive characters. The function returns the partner
    // from the first pair holding c for which Lookalikes::canBeMisread accepts reading c as that
    // partner.
    for (qsizetype i = 0; i < kLookalikePairCount; ++i) {
        const char16_t a = kLookalikePairs[2 * i], b = kLookalikePairs[2 * i + 1];
        if ((a == c.unicode() || b == c.unicode()) &&
            Lookalikes::canBeMisread(c.unicode(), a == c.unicode() ? b : a))
            return QChar(a == c.unicode() ? b : a);
    }
    return c;
}

// Replaces up to count characters in the U+4E00–U+9FFF block with a look-alike. Tries are capped
// at 100, so a text with few replaceable characters comes back with fewer changes than asked for.
QString misread(QString text, std::mt19937 &random, int count)
{
    for (int done = 0, tries = 0; done < count && tries < 100; ++tries) {
        const qsizetype at = qsizetype(random() % quint32(text.size()));
        const QChar c = text[at];
        if (c.unicode() < 0x4E00 || c.unicode() > 0x9FFF)
            continue;
        const QChar other = lookalikeOf(c);
        if (other == c)
            continue;
        text[at] = other;
        ++done;
    }
    return text;
}

QStringList makeInputs(const QuestionTable &table, Copy kind)
{
    // Seed 7 makes the inputs the same on every run and every build.
    std::mt19937 random(7);
    const qsizetype n = table.size();
    auto text = [&] { return table.row(qsizetype(random() % quint64(n))).text; };
    QStringList out;
    // Kinds that skip an unsuitable row simply loop and draw again. Paste leaves early with 16
    // texts.
    while (out.size() < 200) {
        switch (kind) {
        case Copy::LooseCopy: {
            QString t = text();
            // The stored blank becomes ASCII brackets with four spaces, a line break goes in the
            // middle, and a number and a question mark are added around the text.
            t.replace(QStringLiteral("（  ）"), QStringLiteral("(    )"));
            t.insert(t.size() / 2, QStringLiteral("\r\n"));
            out << QStringLiteral("12、") + t + QStringLiteral("？");
            break;
        }
        case Copy::MisreadCopy:
            out << misread(text(), random, 1 + int(random() % 2));
            break;
        case Copy::MisreadPiece: {
            const QString t = text();
            // Takes 16 characters starting at the third, with one of them misread. Rows under 20
            // characters are skipped.
            if (t.size() >= 20)
                out << misread(t.mid(2, 16), random, 1);
            break;
        }
        case Copy::AbsentQuestion: {
            // Questions of the same vocabulary from another seed.
            static QStringList others;
            // A static list, generated once per process from seed 99 and shared by every bank
            // size. Only its first 200 of 400 texts are used.
            if (others.isEmpty())
                generateSyntheticRows(400, 99, [&](const Question &q) { others << q.text; });
            out << others[out.size()];
            break;
        }
        case Copy::AbsentPiece: {
            const QString a = text(), b = text();
            // Six characters from the start of one question and six from the end of another, 12 in
            // all.
            if (a.size() >= 8 && b.size() >= 8)
                out << a.left(6) + b.right(6);
            break;
        }
        case Copy::CommonPiece: {
            // Two characters of a question: held by thousands of rows, all of them counted.
            const QString t = text();
            if (t.size() >= 4)
                out << t.mid(t.size() / 2, 2);
            break;
        }
        case Copy::BlankPiece: {
            // Three characters either side of an answer blank, the blank drawn as a page draws
            // it: short, inside the question, so only the last step of the lookup finds it.
            const QString t = text();
            const qsizetype at = t.indexOf(QStringLiteral("（  ）"));
            // The blank is four characters long. at >= 3 leaves three characters before it, and at
            // + 7 <= size leaves three after it. With at = 5, the text is characters 2 to 4, then
            // "( )", then characters 9 to 11.
            if (at >= 3 && at + 7 <= t.size())
                out << t.mid(at - 3, 3) + QStringLiteral("( )") + t.mid(at + 4, 3);
            break;
        }
        case Copy::Block: {
            // A whole question block, its options run on to 2,000 characters.
            const Question q = table.row(qsizetype(random() % quint64(n)));
            QString block = QStringLiteral("12、【单选题】") + q.text + QStringLiteral("（2分）\n");
            // Options are labelled A to F. Every option line past F keeps the label F until the
            // block reaches 2,000 characters.
            for (char16_t letter = u'A'; block.size() < 2000; ++letter)
                block += QChar(letter <= u'F' ? letter : u'F') + QStringLiteral(". ") + q.options +
                         u'\n';
            block.truncate(2000);
            out << block;
            break;
        }
        case Copy::Paste: {
            QString paste;
            for (qsizetype r = qsizetype(random() % quint64(n)); paste.size() < 10000;
                 r = (r + 1) % n)
                paste += table.row(r).text + QStringLiteral("\r\n") + table.row(r).options +
                         QStringLiteral("\r\n");
            paste.truncate(10000);
            out << paste;
            // Only 16 pastes are made, since each one is 10,000 characters long.
            if (out.size() == 16)
                return out;
            break;
        }
        }
    }
    return out;
}

Bank &bank(qsizetype rows)
{
    if (g_bank && g_bank->rows == rows)
        return *g_bank;
    g_bank.reset();
    auto b = std::make_unique<Bank>();
    b->rows = rows;
    QuestionTable::Builder builder;
    PackedTexts texts;
    QElapsedTimer timer;
    qint64 generating = 0;
    // After each append, generating falls by that append's time. Subtracting it therefore adds all
    // append time to the build time and leaves generation out. Appends totalling 2 s and a build
    // of 1 s give 3 s.
    generateSyntheticRows(rows, 2860, [&](const Question &q) {
        timer.start();
        builder.append(q.subject, q.text, q.options, q.answer);
        generating -= timer.nsecsElapsed();
        texts.append(q.text);
    });
    timer.start();
    b->table = std::make_unique<QuestionTable>(builder.build());
    b->buildSeconds = (timer.nsecsElapsed() - generating) / 1e9;

    // Loose forms and a second LooseMatcher are built from the collected texts only to time that
    // part alone. The matcher is discarded once timed.
    timer.start();
    PackedTexts loose;
    for (qsizetype r = 0; r < texts.size(); ++r)
        loose.append(looseText(texts.at(r)));
    const LooseMatcher again(std::make_shared<const PackedTexts>(std::move(loose)));
    b->looseSeconds = timer.nsecsElapsed() / 1e9;

    // Inputs are drawn after the table exists, because every kind samples its rows.
    for (Copy c :
         {Copy::LooseCopy, Copy::MisreadCopy, Copy::MisreadPiece, Copy::AbsentQuestion,
          Copy::AbsentPiece, Copy::Paste, Copy::Block, Copy::CommonPiece, Copy::BlankPiece})
        b->inputs[c] = makeInputs(*b->table, c);
    g_bank = std::move(b);
    return *g_bank;
}

void lookup(benchmark::State &state, qsizetype rows, Copy kind)
{
    Bank &b = bank(rows);
    const QStringList &inputs = b.inputs[kind];
    std::vector<double> micros;
    qsizetype i = 0, literal = 0, loose = 0, similar = 0;
    for (auto _ : state) {
        const QString &input = inputs[i++ % inputs.size()];
        // Only thread CPU time is taken, spanning the lookup and copying out the found row.
        const auto start = threadCpuMicros();
        const LookupResult r = QuestionLookup::run(*b.table, lookupFragment(input));
        std::optional<Question> found;
        if (r.found())
            found = b.table->row(r.row);
        const auto stop = threadCpuMicros();
        benchmark::DoNotOptimize(found);
        using Kind = LookupResult::Kind;
        // A match found through a block counts as loose, not literal. Each share below is divided
        // by the number of iterations.
        literal += found && r.kind == Kind::Exact && !r.fromBlock;
        loose += found && (r.kind == Kind::Loose || (r.kind == Kind::Exact && r.fromBlock));
        similar += found && r.kind == Kind::Similar;
        micros.push_back(stop - start);
    }
    std::sort(micros.begin(), micros.end());
    // The index is q × (size − 1), truncated. With 1,000 samples, p99 reads index 989.
    auto at = [&](double q) { return micros[std::size_t(q * double(micros.size() - 1))]; };
    state.counters["cpu_median_us"] = at(0.5);
    state.counters["cpu_p99_us"] = at(0.99);
    state.counters["cpu_max_us"] = micros.back();
    const double count = double(micros.size());
    state.counters["literal"] = double(literal) / count;
    state.counters["loose"] = double(loose) / count;
    state.counters["similar"] = double(similar) / count;
}

void build(benchmark::State &state, qsizetype rows)
{
    // Resetting first forces a fresh bank, so the growth in resident memory covers this build
    // alone, the drawn inputs included.
    g_bank.reset();
    const qint64 before = residentBytes();
    Bank &b = bank(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.table->size());
    state.counters["build_s"] = b.buildSeconds;
    state.counters["loose_part_s"] = b.looseSeconds;
    state.counters["table_MB"] = double(b.table->bytes()) / (1 << 20);
    state.counters["loose_MB"] = double(b.table->looseMatcher().bytes()) / (1 << 20);
    state.counters["rss_growth_MB"] = double(residentBytes() - before) / (1 << 20);
}

} // namespace

int main(int argc, char **argv)
{
    // Each size registers one build benchmark and one tolerant benchmark per Copy kind.
    for (qsizetype rows : {qsizetype(2860), qsizetype(100000), qsizetype(1000000)}) {
        const std::string n = std::to_string(rows);
        benchmark::RegisterBenchmark(("build/" + n).c_str(), build, rows)->Iterations(1);
        for (Copy c :
             {Copy::LooseCopy, Copy::MisreadCopy, Copy::MisreadPiece, Copy::AbsentQuestion,
              Copy::AbsentPiece, Copy::Paste, Copy::Block, Copy::CommonPiece, Copy::BlankPiece})
            benchmark::RegisterBenchmark(("tolerant/" + n + "/" + copyName(c)).c_str(), lookup,
                                         rows, c)
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Frees the last bank before the program exits.
    g_bank.reset();
    return 0;
}
