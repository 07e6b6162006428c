// Answers to questions copied and photographed from exam pages (bench/pages: make-corpus.py
// lays the pages out, capture.js copies and photographs them in chromium). Each case goes the
// window's way: a copy's text into the input box (its lines separated by CR LF) and through the
// lookup; the copy's text/html flavour through `qinglan-bank find BANK --html FILE --json`
// (when the tool has --html); a picture through the recogniser and the choice among readings
// that 截图识题 uses, then the lookup, timed from the decoded picture to the lookup's result.
//
// What counts:
//  - a bank question's whole block (stem and options, copied or photographed) is found when it
//    gets exactly its own row; any other row is a wrong answer, even with a count line;
//  - its stem or a piece of it is found when it gets its own row, or a row with a count line
//    ("N questions hold this") among whose questions its own is; a stem shared by several
//    questions must show the count line: one of them alone, as if it were the only one, is a
//    wrong answer;
//  - any row for an absent or changed question is a wrong answer (make-corpus.py never takes a
//    piece of one that stands in a bank question, so every such row is one).
// "wrong, no count" counts the wrong rows shown without a count line (the user has no hint that
// the answer may be another question's). The cases of questions the bank lacks are also counted
// by kind: absent, stem changed, or one option changed (its stem is a bank question's, and a
// block whose options fit none of the bank's questions of that stem is another question).
//
//   page_eval CORPUS_DIR [--split dev|heldout|NAME] [--bank FILE] [--tool QINGLAN_BANK]
//
// --split NAME reads a fresh held-out part (make-corpus.py --fresh NAME): elements.json's
// entries of that split, copies-NAME.json and pictures-NAME.json.
//
// PAGE_EVAL_ONLY=copies or pictures evaluates only those; PAGE_EVAL_EVERY=N reads every N-th
// picture only; PAGE_EVAL_MISSES=1 lists every miss and wrong answer on stderr.
// PAGE_EVAL_READINGS=FILE keeps what the recogniser read of each picture each way, and how long
// it took, in FILE, and reads a picture again only for a way not kept yet: a change to the
// lookup is measured in seconds. The times then add the kept reading times to the lookups'
// own, and the choice among readings runs on that clock; final figures are taken without it.
// PAGE_EVAL_NO_GLYPHS=1 looks pictures up without the check of their glyphs, to compare.
#include "KeptGlyphs.h"
#include "data/BankConnection.h"
#include "data/BankQuery.h"
#include "data/TDataModule1.h"
#include "platform/ReadingChoice.h"
#include "platform/TesseractRecognizer.h"
#include "search/LineEndCheck.h"
#include "search/QuestionTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

QJsonDocument readDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QJsonDocument::fromJson(file.readAll());
}

// What the answer box shows for one case.
struct Shown {
    qsizetype row = -1;
    qsizetype matches = 0; // more than 1: the count line shows
    QSet<qsizetype> rows;  // every question the count line stands for (the shown one too)
    QString how;           // exact, loose or similar
};

struct Expectation {
    bool inBank = false;
    qsizetype own = -1;
    QSet<qsizetype> group; // the questions sharing the stem (own included)
};

enum class Outcome { Found, NotFound, Wrong };

// A block must get its own row. A stem or a piece of one may get a count line whose questions
// hold its own; a stem several questions share must get one.
Outcome judge(const Expectation &x, const Shown &s, bool wholeBlock)
{
    if (s.row < 0)
        return Outcome::NotFound; // for a question the bank lacks, the right outcome
    if (!x.inBank)
        return Outcome::Wrong;
    if (wholeBlock)
        return s.row == x.own ? Outcome::Found : Outcome::Wrong;
    if (x.group.size() > 1 && s.matches <= 1)
        return Outcome::Wrong;
    if (s.row == x.own)
        return Outcome::Found;
    return s.matches > 1 && s.rows.contains(x.own) ? Outcome::Found : Outcome::Wrong;
}

struct Tally {
    int bank = 0, found = 0, notFound = 0, wrongBank = 0;
    int others = 0, answeredOthers = 0;
    int wrongNoCount = 0, sharedStems = 0, sharedWithCount = 0;
    std::vector<double> msFound, msNotFound;

    void add(const Expectation &x, const Shown &s, Outcome o, bool wholeBlock)
    {
        (x.inBank ? bank : others) += 1;
        if (o == Outcome::Found)
            ++found;
        else if (o == Outcome::NotFound)
            notFound += x.inBank;
        else if (x.inBank)
            ++wrongBank;
        else
            ++answeredOthers;
        if (o == Outcome::Wrong && s.matches <= 1)
            ++wrongNoCount;
        if (x.inBank && !wholeBlock && x.group.size() > 1) {
            ++sharedStems;
            sharedWithCount += s.row >= 0 && s.matches > 1;
        }
    }
};

// Cases of questions the bank lacks, by what they are (absent, stem changed, option changed), and
// how many of them got a row.
struct OthersTally {
    std::map<QString, std::pair<int, int>> byKind;

    void add(const QString &kind, const Shown &s)
    {
        std::pair<int, int> &t = byKind[kind];
        ++t.first;
        t.second += s.row >= 0;
    }
};

QString otherKind(const QJsonObject &e)
{
    if (e.value(u"kind"_qs).toString() == u"absent")
        return QStringLiteral("absent");
    return e.value(u"change"_qs).toString().startsWith(u"option") ? QStringLiteral("option changed")
                                                                  : QStringLiteral("stem changed");
}

void printOthers(const QString &head, const std::map<QString, OthersTally> &tallies)
{
    std::printf("| %s | Kind | Cases | Answered |\n|---|---|---|---|\n", qPrintable(head));
    for (const auto &[name, t] : tallies)
        for (const auto &[kind, n] : t.byKind)
            std::printf("| %s | %s | %d | %d |\n", qPrintable(name), qPrintable(kind), n.first,
                        n.second);
    std::printf("\n");
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

QString ms(double v)
{
    return v < 0 ? QStringLiteral("—") : QString::number(qRound(v));
}

QString percent(int part, int whole)
{
    return whole ? QString::number(100.0 * part / whole, 'f', 1) + u'%' : QStringLiteral("—");
}

void printCopyRow(const QString &name, const Tally &t)
{
    std::printf(
        "| %s | %d | %s | %d | %d | %d | %d | %d | %s |\n", qPrintable(name), t.bank,
        qPrintable(percent(t.found, t.bank)), t.notFound, t.wrongBank, t.others, t.answeredOthers,
        t.wrongNoCount,
        t.sharedStems
            ? qPrintable(QStringLiteral("%1 of %2").arg(t.sharedWithCount).arg(t.sharedStems))
            : "—");
}

void printPictureRow(const QString &name, const Tally &t)
{
    std::printf("| %s | %d | %s | %d | %d | %d | %d | %d | %s / %s | %s / %s |\n", qPrintable(name),
                t.bank, qPrintable(percent(t.found, t.bank)), t.notFound, t.wrongBank, t.others,
                t.answeredOthers, t.wrongNoCount, qPrintable(ms(percentile(t.msFound, 0.5))),
                qPrintable(ms(percentile(t.msFound, 0.9))),
                qPrintable(ms(percentile(t.msNotFound, 0.5))),
                qPrintable(ms(percentile(t.msNotFound, 0.9))));
}

// The recogniser's readings kept in a file (PAGE_EVAL_READINGS): what each way read of each
// picture, the symbols it read where, and how many milliseconds it took. The picture the
// symbols' boxes lie in is prepared again from the picture when a kept reading is served; a
// reading kept without its symbols (by an older build) is read again.
class KeptReadings : public TextRecognizer {
public:
    KeptReadings(TesseractRecognizer &recognizer, const QString &path)
        : m_recognizer(recognizer), m_path(path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_kept = QJsonDocument::fromJson(file.readAll()).object();
    }
    ~KeptReadings() override { save(); }

    void setPicture(const QString &name) { m_picture = name; }
    // Milliseconds the readings served since the last call took when they were made.
    qint64 takeKeptMs() { return std::exchange(m_keptMs, 0); }

    QString read(const QImage &picture) override { return reading(picture, 0); }
    int otherWays() const override { return m_recognizer.otherWays(); }
    QString readOtherWay(const QImage &picture, int way) override { return reading(picture, way); }
    ReadGlyphs lastGlyphs() const override { return m_lastGlyphs; }

    void save()
    {
        if (!m_changed)
            return;
        KeptGlyphs::write(m_path, m_kept);
        m_changed = false;
    }

private:
    QString reading(const QImage &picture, int way)
    {
        QJsonObject ways = m_kept.value(m_picture).toObject();
        const QString key = QString::number(way);
        if (!ways.value(key).toObject().contains(u"symbols"_qs)) {
            QElapsedTimer clock;
            clock.start();
            const QString text =
                way == 0 ? m_recognizer.read(picture) : m_recognizer.readOtherWay(picture, way);
            const qint64 ms = clock.elapsed();
            m_lastGlyphs = m_recognizer.lastGlyphs();
            ways.insert(key,
                        QJsonObject{{u"text"_qs, text},
                                    {u"ms"_qs, ms},
                                    {u"symbols"_qs, KeptGlyphs::toJson(m_lastGlyphs.symbols)}});
            m_kept.insert(m_picture, ways);
            m_changed = true;
            // Read now: the caller's clock has counted it already.
            return text;
        }
        const QJsonObject kept = ways.value(key).toObject();
        m_lastGlyphs = KeptGlyphs::fromJson(kept.value(u"symbols"_qs).toArray(), picture, way);
        m_keptMs += kept.value(u"ms"_qs).toInteger();
        return kept.value(u"text"_qs).toString();
    }

    TesseractRecognizer &m_recognizer;
    QString m_path;
    QJsonObject m_kept;
    QString m_picture;
    ReadGlyphs m_lastGlyphs;
    qint64 m_keptMs = 0;
    bool m_changed = false;
};

class Evaluation {
public:
    Evaluation(const QString &bankPath, const QString &tool)
        : m_module(QFileInfo(bankPath).absolutePath() + u'/'), m_bankPath(bankPath), m_tool(tool)
    {
        m_module.ADOConnection1->setFileName(QFileInfo(bankPath).absoluteFilePath());
        m_module.DataModuleCreate();
        m_module.ADOQuery1->longestInput(); // opens the bank
        const QuestionTable &table = *m_module.ADOConnection1->table();
        for (qsizetype i = 0; i < table.size(); ++i) {
            const Question q = table.row(i);
            m_rows.insert(q.text + u'\x1f' + q.options, i);
        }
        QProcess help;
        help.start(m_tool, {QStringLiteral("find"), QStringLiteral("--help")});
        help.waitForFinished();
        m_toolReadsHtml = help.readAllStandardOutput().contains("--html");
    }

    bool toolReadsHtml() const { return m_toolReadsHtml; }

    // The check a picture's lookup gets for `text`: none with PAGE_EVAL_NO_GLYPHS; with
    // PAGE_EVAL_CHECKS=1 each question asked of it and its answer go to stderr.
    static GlyphCheck glyphs(const GlyphCheck &check, const QString &text)
    {
        static const bool off = qEnvironmentVariableIntValue("PAGE_EVAL_NO_GLYPHS") != 0;
        static const bool told = qEnvironmentVariableIntValue("PAGE_EVAL_CHECKS") != 0;
        if (off || !check)
            return {};
        if (!told)
            return check;
        return [check, text](qsizetype at, char16_t drawn) {
            const bool shows = check(at, drawn);
            std::fprintf(stderr, "check: %s for %s at %lld: %s\n",
                         qPrintable(QString(QChar(drawn))), qPrintable(text.mid(at, 1)),
                         qlonglong(at), shows ? "shown" : "no");
            return shows;
        };
    }

    qsizetype rowOf(const QJsonObject &q) const
    {
        return m_rows.value(
            q.value(u"题目内容"_qs).toString() + u'\x1f' + q.value(u"选项"_qs).toString(), -2);
    }

    // The input box's way: lines separated by CR LF, the lookup, and the questions the count
    // line stands for (Ctrl+Down steps through them).
    Shown lookUpText(QString text)
    {
        text.replace(u'\n', QStringLiteral("\r\n"));
        const LookupResult r = m_module.ADOQuery1->lookUp(text);
        Shown s;
        if (!r.found() || m_module.ADOQuery1->row(r.row).subject.isEmpty())
            return s;
        s.row = r.row;
        s.matches = r.matches;
        static const char *const kinds[] = {"exact", "loose", "similar"};
        s.how = QString::fromLatin1(kinds[int(r.kind)]);
        s.rows.insert(r.row);
        for (qsizetype row = m_module.ADOQuery1->olderMatch(r, r.row);
             row >= 0 && s.rows.size() <= LookupResult::kMostCounted;
             row = m_module.ADOQuery1->olderMatch(r, row))
            s.rows.insert(row);
        return s;
    }

    // The window's way with both flavours of a paste, through the bank tool (the plain text
    // first, then what the page showed, read from its text/html); nullopt when the tool cannot
    // read HTML. `shown` is the text the page showed, to list the questions of a count line.
    std::optional<Shown> lookUpHtml(QString text, const QString &html, const QString &shownText)
    {
        if (!m_toolReadsHtml)
            return std::nullopt;
        const QString path = m_dir.filePath(QStringLiteral("copy.html"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(html.toUtf8());
        file.close();
        QProcess find;
        text.replace(u'\n', QStringLiteral("\r\n"));
        find.start(m_tool, {QStringLiteral("find"), m_bankPath, text, QStringLiteral("--html"),
                            path, QStringLiteral("--json")});
        if (!find.waitForFinished(60000) || find.exitCode() != 0) {
            std::fprintf(stderr, "find --html failed: %s\n",
                         find.readAllStandardError().constData());
            return Shown{};
        }
        const QJsonDocument doc = QJsonDocument::fromJson(find.readAllStandardOutput());
        Shown s;
        QJsonObject row = doc.object();
        if (row.contains(u"row"_qs))
            row = row.value(u"row"_qs).toObject();
        if (doc.isNull() || row.isEmpty())
            return s;
        s.row = rowOf(row);
        if (s.row < 0)
            qFatal("find --html showed a row the bank does not hold: %s",
                   qPrintable(row.value(u"题目内容"_qs).toString()));
        const QJsonValue matches = row.value(u"matches"_qs);
        s.matches = matches.isString() ? LookupResult::kMostCounted + 1 : matches.toInteger();
        s.how = row.value(u"match"_qs).toString();
        s.rows.insert(s.row);
        // The tool prints the shown row only: the others of a count line are those the plain
        // lookup of the text the page showed steps through, when the shown row is among them
        // (that lookup may show another of them first).
        if (s.matches > 1) {
            const Shown again = lookUpText(shownText);
            if (again.rows.contains(s.row))
                s.rows = again.rows;
        }
        return s;
    }

    // 截图识题's way with a picture: the usual reading, the others when it finds nothing, the
    // first that finds the question as read (or forgiving a misread), then the lookup.
    Shown readPicture(const QImage &picture, TesseractRecognizer &recognizer, double *elapsed,
                      QString *read)
    {
        QElapsedTimer clock;
        clock.start();
        const ReadingChoice choice = ReadingChoice::read(
            recognizer, picture, [&](const QString &text, const GlyphCheck &check) {
                return m_module.ADOQuery1->findsInReading(text, glyphs(check, text));
            });
        QString text = choice.text();
        text.replace(u'\n', QStringLiteral("\r\n"));
        // The window looks the box's text up as read from a picture while it holds that text,
        // with the check of that reading's picture.
        const LookupResult r = m_module.ADOQuery1->lookUp(
            text, PasteSource::Picture,
            checkWithCrLfLines(glyphs(choice.check(), choice.text()), text));
        *elapsed = double(clock.nsecsElapsed()) / 1e6;
        *read = choice.text();
        return shownOf(r);
    }

    // The same with kept readings: the choice runs on a clock that adds the time each kept
    // reading took when it was made.
    Shown readKeptPicture(const QImage &picture, KeptReadings &kept, double *elapsed, QString *read)
    {
        QElapsedTimer clock;
        clock.start();
        kept.takeKeptMs();
        qint64 keptMs = 0;
        ReadingChoice choice(kept.otherWays(), [&] {
            keptMs += kept.takeKeptMs();
            return clock.elapsed() + keptMs;
        });
        while (!choice.done()) {
            const int way = choice.nextWay();
            const QString text = way == 0 ? kept.read(picture) : kept.readOtherWay(picture, way);
            const GlyphCheck check = glyphs(ReadingChoice::checkOf(kept.lastGlyphs(), text), text);
            choice.offer(text, m_module.ADOQuery1->findsInReading(text, check), check);
        }
        QString text = choice.text();
        text.replace(u'\n', QStringLiteral("\r\n"));
        const LookupResult r = m_module.ADOQuery1->lookUp(text, PasteSource::Picture,
                                                          checkWithCrLfLines(choice.check(), text));
        keptMs += kept.takeKeptMs();
        *elapsed = double(clock.nsecsElapsed()) / 1e6 + double(keptMs);
        *read = choice.text();
        return shownOf(r);
    }

    Shown shownOf(const LookupResult &r) const
    {
        Shown s;
        if (!r.found() || m_module.ADOQuery1->row(r.row).subject.isEmpty())
            return s;
        s.row = r.row;
        s.matches = r.matches;
        s.rows.insert(r.row);
        return s;
    }

    Question row(qsizetype r) const { return m_module.ADOQuery1->row(r); }

private:
    TDataModule1 m_module;
    QString m_bankPath;
    QString m_tool;
    bool m_toolReadsHtml = false;
    QHash<QString, qsizetype> m_rows;
    QTemporaryDir m_dir;
};

QString argValue(const QStringList &args, const QString &name, const QString &fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args[1].startsWith(u'-')) {
        std::fputs("Usage: page_eval CORPUS_DIR [--split dev|heldout|NAME] [--bank FILE] "
                   "[--tool QINGLAN_BANK]\n",
                   stderr);
        return 2;
    }
    const QString dir = args[1];
    const QString split = argValue(args, QStringLiteral("--split"), QStringLiteral("dev"));
    const QString bank =
        argValue(args, QStringLiteral("--bank"), dir + QStringLiteral("/bank.slg"));
    const QString tool =
        argValue(args, QStringLiteral("--tool"), QStringLiteral(QINGLAN_BANK_TOOL));
    const QString only = qEnvironmentVariable("PAGE_EVAL_ONLY");
    const bool listMisses = qEnvironmentVariableIsSet("PAGE_EVAL_MISSES");
    const int every = std::max(1, qEnvironmentVariableIntValue("PAGE_EVAL_EVERY"));

    Evaluation eval(bank, tool);
    QHash<QString, QJsonObject> elements;
    QStringList order;
    for (const QJsonValue &v : readDocument(dir + QStringLiteral("/elements.json")).array()) {
        const QJsonObject e = v.toObject();
        if (e.value(u"split"_qs).toString() != split)
            continue;
        elements.insert(e.value(u"id"_qs).toString(), e);
        order.append(e.value(u"id"_qs).toString());
    }
    const auto expectation = [&](const QJsonObject &e) {
        Expectation x;
        x.inBank = e.value(u"kind"_qs).toString() == u"bank";
        if (!x.inBank)
            return x;
        x.own = eval.rowOf(e.value(u"expect"_qs).toObject());
        for (const QJsonValue &g : e.value(u"group"_qs).toArray())
            x.group.insert(eval.rowOf(g.toObject()));
        if (x.own < 0)
            qFatal("%s: the expected question is not in the bank",
                   qPrintable(e.value(u"id"_qs).toString()));
        return x;
    };
    const auto describe = [&](const Shown &s) {
        if (s.row < 0)
            return QStringLiteral("nothing");
        return QStringLiteral("row %1 (%2, matches %3): %4 | %5")
            .arg(s.row)
            .arg(s.how)
            .arg(s.matches)
            .arg(eval.row(s.row).text, eval.row(s.row).options);
    };
    const QStringList layouts = {u"radio"_qs,  u"table"_qs,    u"card"_qs,
                                 u"inline"_qs, u"anticopy"_qs, u"quiz"_qs};

    std::printf("Split %s, bank %s (%s)\n\n", qPrintable(split), qPrintable(bank),
                eval.toolReadsHtml() ? "the bank tool reads text/html"
                                     : "the bank tool has no --html: that flavour is not measured");

    if (only.isEmpty() || only == u"copies") {
        const QJsonObject copies =
            readDocument(dir + QStringLiteral("/copies-%1.json").arg(split)).object();
        const QStringList kinds = {u"block"_qs, u"stem"_qs, u"fragment"_qs};
        std::map<std::pair<QString, QString>, Tally> byLayout; // (flavour+kind, layout)
        std::map<QString, Tally> all;
        std::map<QString, OthersTally> others;
        int byScript = 0, copied = 0;
        for (const QString &id : order) {
            const QJsonObject e = elements.value(id);
            const QJsonObject c = copies.value(id).toObject();
            const Expectation x = expectation(e);
            const QString layout = e.value(u"layout"_qs).toString();
            for (const QString &kind : kinds) {
                if (!c.contains(kind))
                    continue;
                const QJsonObject copy = c.value(kind).toObject();
                ++copied;
                byScript += copy.value(u"method"_qs).toString() == u"script";
                const bool wholeBlock = kind == u"block";
                const auto count = [&](const QString &flavour, const Shown &s) {
                    const Outcome o = judge(x, s, wholeBlock);
                    const QString name = flavour + u' ' + kind;
                    byLayout[{name, layout}].add(x, s, o, wholeBlock);
                    all[name].add(x, s, o, wholeBlock);
                    if (!x.inBank)
                        others[name].add(otherKind(e), s);
                    if (listMisses && o != Outcome::Found && (x.inBank || o == Outcome::Wrong))
                        std::fprintf(
                            stderr, "%s %s [%s]: %s\n--- copy\n%s\n--- expected %s\n\n",
                            qPrintable(id), qPrintable(name),
                            o == Outcome::Wrong ? "WRONG" : "not found", qPrintable(describe(s)),
                            qPrintable(flavour == u"text" ? copy.value(u"text"_qs).toString()
                                                          : copy.value(u"aimed"_qs).toString()),
                            x.inBank ? qPrintable(QString::number(x.own)) : "nothing");
                };
                count(u"text"_qs, eval.lookUpText(copy.value(u"text"_qs).toString()));
                const QString html = copy.value(u"html"_qs).toString();
                if (!html.isEmpty())
                    if (const std::optional<Shown> s =
                            eval.lookUpHtml(copy.value(u"text"_qs).toString(), html,
                                            copy.value(u"aimed"_qs).toString()))
                        count(u"html"_qs, *s);
            }
        }
        std::printf("Copies: %d, selected by mouse %d, by script %d\n\n", copied, copied - byScript,
                    byScript);
        std::printf("| Copy | Layout | Bank cases | Found | Not found | Wrong | Absent/changed | "
                    "Answered | Wrong, no count | Shared stem with count line |\n");
        std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
        for (const auto &[name, total] : all) {
            for (const QString &layout : layouts) {
                const auto it = byLayout.find({name, layout});
                if (it != byLayout.end())
                    printCopyRow(name + QStringLiteral(" | ") + layout, it->second);
            }
            printCopyRow(QStringLiteral("**") + name + QStringLiteral("** | **all**"), total);
        }
        std::printf("\n");
        printOthers(QStringLiteral("Absent/changed copies"), others);
        std::fflush(stdout);
    }

    if (only.isEmpty() || only == u"pictures") {
        const QJsonArray pictures =
            readDocument(dir + QStringLiteral("/pictures-%1.json").arg(split)).array();
        TesseractRecognizer recognizer;
        const QString keptPath = qEnvironmentVariable("PAGE_EVAL_READINGS");
        std::optional<KeptReadings> kept;
        if (!keptPath.isEmpty())
            kept.emplace(recognizer, keptPath);
        const auto readOne = [&](const QString &name, const QImage &picture, double *elapsed,
                                 QString *read) {
            if (!kept)
                return eval.readPicture(picture, recognizer, elapsed, read);
            kept->setPicture(name);
            return eval.readKeptPicture(picture, *kept, elapsed, read);
        };
        std::map<QString, Tally> byLayout, byScale, byTheme, byFormat;
        Tally all;
        std::map<QString, OthersTally> others;
        bool warm = false;
        int index = -1;
        for (const QJsonValue &v : pictures) {
            if (++index % every)
                continue;
            const QJsonObject p = v.toObject();
            const QJsonObject e = elements.value(p.value(u"id"_qs).toString());
            const Expectation x = expectation(e);
            const QString file =
                dir + QStringLiteral("/pictures/") + p.value(u"picture"_qs).toString();
            QImageReader reader(file);
            const QImage picture = reader.read();
            if (picture.isNull())
                qFatal("%s: %s", qPrintable(file), qPrintable(reader.errorString()));
            double elapsed = 0;
            QString read;
            if (!warm) {
                // The first picture loads the engine and its model, which the window has done
                // by the time a user reads a second picture: not counted.
                readOne(p.value(u"picture"_qs).toString(), picture, &elapsed, &read);
                std::printf("First picture, loading the engine: %.0f ms\n\n", elapsed);
                warm = true;
            }
            const Shown s = readOne(p.value(u"picture"_qs).toString(), picture, &elapsed, &read);
            if (kept && index % 20 == 0)
                kept->save();
            const Outcome o = judge(x, s, true);
            if (!x.inBank)
                others[QStringLiteral("pictures")].add(otherKind(e), s);
            for (Tally *t :
                 {&byLayout[e.value(u"layout"_qs).toString()],
                  &byScale[QString::number(p.value(u"scale"_qs).toDouble() * 100) + u'%'],
                  &byTheme[p.value(u"theme"_qs).toString()],
                  &byFormat[p.value(u"format"_qs).toString()], &all}) {
                t->add(x, s, o, true);
                (s.row >= 0 ? t->msFound : t->msNotFound).push_back(elapsed);
            }
            if (listMisses && o != Outcome::Found && (x.inBank || o == Outcome::Wrong))
                std::fprintf(stderr, "%s [%s] %.0f ms: %s\n--- read\n%s\n--- expected %s\n\n",
                             qPrintable(p.value(u"picture"_qs).toString()),
                             o == Outcome::Wrong ? "WRONG" : "not found", elapsed,
                             qPrintable(describe(s)), qPrintable(read),
                             x.inBank ? qPrintable(QString::number(x.own)) : "nothing");
        }
        std::printf("| Pictures | Bank cases | Found | Not found | Wrong | Absent/changed | "
                    "Answered | Wrong, no count | ms answered, median / p90 | "
                    "ms nothing shown, median / p90 |\n");
        std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
        for (const QString &layout : layouts)
            if (byLayout.count(layout))
                printPictureRow(layout, byLayout[layout]);
        for (const auto *group : {&byScale, &byTheme, &byFormat})
            for (const auto &[name, t] : *group)
                printPictureRow(name, t);
        printPictureRow(QStringLiteral("**all**"), all);
        std::printf("\n");
        printOthers(QStringLiteral("Absent/changed pictures"), others);
    }
    return 0;
}
