// Every answer of the whole lookup to the benchmark's texts, one line each, on generated banks:
// run by two builds, a diff of the outputs shows each answer a change to the lookup altered.
// Each text is looked up as typed and as read from a picture, and each one-question block also
// with the marks a recogniser makes of radio buttons.
//
//   answer_dump ROWS...        (e.g. answer_dump 2860 100000 1000000 > answers.txt)
#include "BenchFragments.h"
#include "SyntheticRows.h"

#include "search/LookupFragment.h"
#include "search/QuestionLookup.h"
#include "search/QuestionTable.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

QString describe(const QuestionTable &table, const LookupResult &r)
{
    QStringList rows;
    for (const qsizetype row : r.rows)
        rows << QString::number(row);
    // The first questions stepping reaches, to compare what the key and anchor select.
    QStringList stepped;
    for (qsizetype row = r.row, i = 0; row >= 0 && i < 5; ++i) {
        row = QuestionLookup::olderMatch(table, r, row);
        stepped << QString::number(row);
    }
    return QStringLiteral("row=%1 kind=%2 matches=%3 rows=[%4] block=%5 page=%6 hides=%7 "
                          "key=%8 loose=%9 anchor=%10 copied=%11 stretch=%12 steps=[%13]")
        .arg(r.row)
        .arg(int(r.kind))
        .arg(r.matches)
        .arg(rows.join(u','))
        .arg(r.fromBlock)
        .arg(r.fromPageText)
        .arg(r.copyHidesText)
        .arg(r.key)
        .arg(r.keyIsLoose)
        .arg(int(r.anchor))
        .arg(r.copied, r.stretch, stepped.join(u','));
}

void dump(qsizetype rowCount)
{
    QuestionTable::Builder builder;
    generateSyntheticRows(rowCount, 2860, [&](const Question &q) {
        builder.append(q.subject, q.text, q.options, q.answer);
    });
    const QuestionTable table = builder.build();
    for (const FragmentClass kind : kClasses) {
        QStringList inputs = pickFragments(table, kind);
        if (kind == FragmentClass::OneBlock) {
            const qsizetype n = inputs.size();
            for (qsizetype i = 0; i < n; ++i)
                inputs << QString(inputs[i]).replace(QStringLiteral("○ "), QStringLiteral("@〇8"));
        }
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            for (const PasteSource source : {PasteSource::Typed, PasteSource::Picture}) {
                const LookupResult r =
                    QuestionLookup::run(table, lookupFragment(inputs[i]), source);
                std::printf("%lld %s %lld %s %s\n", (long long)rowCount, className(kind),
                            (long long)i, source == PasteSource::Typed ? "typed" : "picture",
                            qPrintable(describe(table, r)));
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("Usage: answer_dump ROWS...\n", stderr);
        return 2;
    }
    for (const QString &rows : args)
        dump(rows.toLongLong());
    return 0;
}
