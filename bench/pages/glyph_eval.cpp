// How well the picture's glyphs tell a misread character from a real different one
// (DrawnCharacters::shows), on the pictures of exam pages of bench/pages. Each picture's reading
// is aligned to the page's own text (the question's stem and options in elements.json):
//  - a character the recogniser misread (an ideograph read as another) is a positive: the
//    picture draws the page's character there, so shows(at, page's) should be true;
//  - a character read right is asked with other characters, each a negative that shows() must
//    refuse: where a changed question differs from the bank's, the bank's character there (the
//    picture draws the page's); the look-alike table's neighbours of the character; and common
//    ideographs drawn at random (the bank's most frequent ones).
// It prints recall, false accepts and the negatives nearest to being accepted, and with --tsv
// every case with its distances (to the character asked and to the one read, in the large
// drawings and in the line's own face and size), for choosing the thresholds.
//
//   glyph_eval CORPUS_DIR --split NAME [--every N] [--ways all] [--readings FILE] [--tsv FILE]
//
// --readings FILE keeps each picture's symbols per way, so that a change to shows() is measured
// without reading the pictures again (their prepared pictures are made anew from the files).
#include "KeptGlyphs.h"
#include "platform/DrawnCharacters.h"
#include "platform/RecognizedText.h"
#include "platform/TesseractRecognizer.h"
#include "search/LookalikeData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

QJsonDocument readDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QJsonDocument::fromJson(file.readAll());
}

bool isIdeograph(QChar c)
{
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}

// The non-blank characters of a text, with where each stands in it.
struct Visible {
    QString chars;
    std::vector<qsizetype> at;
};

Visible visibleOf(const QString &text)
{
    Visible v;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSpace()) {
            v.chars += text[i];
            v.at.push_back(i);
        }
    }
    return v;
}

// The pairs of an alignment of a and b by fewest edits: (index in a, index in b), both set for
// a kept or substituted character.
std::vector<std::pair<qsizetype, qsizetype>> align(const QString &a, const QString &b)
{
    const qsizetype n = a.size(), m = b.size();
    std::vector<int> d(size_t((n + 1) * (m + 1)));
    const auto at = [&](qsizetype i, qsizetype j) -> int & { return d[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = 0; i <= n; ++i)
        at(i, 0) = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        at(0, j) = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j)
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1,
                                 at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1)});
    }
    std::vector<std::pair<qsizetype, qsizetype>> pairs;
    qsizetype i = n, j = m;
    while (i > 0 && j > 0) {
        if (at(i, j) == at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1)) {
            pairs.emplace_back(i - 1, j - 1);
            --i;
            --j;
        } else if (at(i, j) == at(i - 1, j) + 1) {
            --i;
        } else {
            --j;
        }
    }
    std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

QString pageText(const QJsonObject &e, const QString &stemKey, const QJsonArray &options)
{
    QString text = e.value(stemKey).toString();
    for (const QJsonValue &o : options)
        text += u'\n' + o.toString();
    return text;
}

// The characters a changed question has where the bank's has others, one for one: page
// character index in the page's visible text -> the bank's character.
QHash<qsizetype, QChar> changedCharacters(const QJsonObject &e)
{
    QHash<qsizetype, QChar> changed;
    if (e.value(u"kind"_qs).toString() != u"changed")
        return changed;
    const QJsonArray options = e.value(u"options"_qs).toArray();
    QJsonArray originalOptions = options;
    if (e.contains(u"changedOption"_qs))
        originalOptions[e.value(u"changedOption"_qs).toInt()] = e.value(u"originalOption"_qs);
    const Visible page = visibleOf(pageText(e, u"stem"_qs, options));
    const Visible bank = visibleOf(pageText(e, u"original"_qs, originalOptions));
    for (const auto &[p, b] : align(page.chars, bank.chars)) {
        if (page.chars[p] != bank.chars[b])
            changed.insert(p, bank.chars[b]);
    }
    return changed;
}

QList<QChar> lookalikesOf(QChar c)
{
    static const QHash<char16_t, QList<QChar>> neighbours = [] {
        QHash<char16_t, QList<QChar>> n;
        for (qsizetype i = 0; i < kLookalikePairCount; ++i) {
            const char16_t a = kLookalikePairs[2 * i], b = kLookalikePairs[2 * i + 1];
            n[a] << QChar(b);
            n[b] << QChar(a);
        }
        return n;
    }();
    return neighbours.value(c.unicode());
}

// The ideographs of the bank's text, most frequent first.
QList<QChar> commonIdeographs(const QString &bankCsv, int most)
{
    QFile file(bankCsv);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(bankCsv));
    const QString text = QString::fromUtf8(file.readAll());
    QHash<char16_t, int> counts;
    for (QChar c : text) {
        if (isIdeograph(c))
            ++counts[c.unicode()];
    }
    QList<std::pair<int, char16_t>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.append({-it.value(), it.key()});
    std::sort(byCount.begin(), byCount.end());
    QList<QChar> common;
    for (qsizetype i = 0; i < byCount.size() && i < most; ++i)
        common << QChar(byCount[i].second);
    return common;
}

// Each picture's symbols per way, kept in a file.
class KeptSymbols {
public:
    explicit KeptSymbols(const QString &path) : m_path(path)
    {
        QFile file(path);
        if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
            m_kept = QJsonDocument::fromJson(file.readAll()).object();
    }

    // The reading of `picture` way `way`, untidied, and its symbols; read now when not kept.
    ReadGlyphs glyphs(TesseractRecognizer &recognizer, const QString &name, const QImage &picture,
                      int way, QString *untidied)
    {
        const QString key = name + u'#' + QString::number(way);
        if (!m_kept.contains(key)) {
            *untidied = recognizer.readUntidied(picture, way);
            const ReadGlyphs g = recognizer.lastGlyphs();
            m_kept.insert(key, QJsonObject{{u"text"_qs, *untidied},
                                           {u"symbols"_qs, KeptGlyphs::toJson(g.symbols)}});
            m_changed = true;
            return g;
        }
        const QJsonObject kept = m_kept.value(key).toObject();
        *untidied = kept.value(u"text"_qs).toString();
        return KeptGlyphs::fromJson(kept.value(u"symbols"_qs).toArray(), picture, way);
    }

    void save()
    {
        if (!m_changed || m_path.isEmpty())
            return;
        KeptGlyphs::write(m_path, m_kept);
        m_changed = false;
    }

private:
    QString m_path;
    QJsonObject m_kept;
    bool m_changed = false;
};

struct Case {
    QString kind; // positive, changed, lookalike, random
    QString picture;
    int way = 0;
    qsizetype at = 0;
    QChar read;
    QChar asked;
    double toAsked = 1;
    double toRead = 1;
    double sizeAsked = 1;
    double sizeRead = 1;
    bool neighbour = false;
    QStringList refusal;
    double drawnAsked = 1;
    double drawnRead = 1;
    double drawnSizeAsked = 1;
    bool shown = false;
};

struct Counts {
    int cases = 0;
    int shown = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        qFatal("usage: glyph_eval CORPUS_DIR --split NAME [--every N] [--ways all] "
               "[--readings FILE] [--tsv FILE]");
    const QString dir = args[1];
    const auto option = [&](const QString &name, const QString &fallback) {
        const qsizetype i = args.indexOf(name);
        return i > 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const QString split = option(u"--split"_qs, u"dev"_qs);
    const int every = std::max(1, option(u"--every"_qs, u"1"_qs).toInt());
    const bool allWays = option(u"--ways"_qs, u"usual"_qs) == u"all";
    KeptSymbols kept(option(u"--readings"_qs, QString()));
    const QString tsvPath = option(u"--tsv"_qs, QString());
    const QString drawDir = option(u"--draw"_qs, QString());

    QHash<QString, QJsonObject> elements;
    for (const QJsonValue &v : readDocument(dir + u"/elements.json"_qs).array())
        elements.insert(v.toObject().value(u"id"_qs).toString(), v.toObject());
    const QJsonArray pictures = readDocument(dir + u"/pictures-%1.json"_qs.arg(split)).array();
    const QList<QChar> common = commonIdeographs(dir + u"/bank.csv"_qs, 2500);
    QRandomGenerator random(33);

    TesseractRecognizer recognizer;
    std::vector<Case> cases;
    QElapsedTimer checking;
    qint64 checkingNs = 0;
    int checks = 0;
    int index = -1;
    for (const QJsonValue &v : pictures) {
        if (++index % every)
            continue;
        const QJsonObject p = v.toObject();
        const QJsonObject e = elements.value(p.value(u"id"_qs).toString());
        const QString name = p.value(u"picture"_qs).toString();
        QImageReader reader(dir + u"/pictures/"_qs + name);
        const QImage picture = reader.read();
        if (picture.isNull())
            qFatal("%s: %s", qPrintable(name), qPrintable(reader.errorString()));
        const Visible page = visibleOf(pageText(e, u"stem"_qs, e.value(u"options"_qs).toArray()));
        const QHash<qsizetype, QChar> changed = changedCharacters(e);
        for (int way = 0; way <= (allWays ? recognizer.otherWays() : 0); ++way) {
            QString untidied;
            const ReadGlyphs glyphs = kept.glyphs(recognizer, name, picture, way, &untidied);
            const QString text = RecognizedText::tidy(untidied);
            const DrawnCharacters drawn(glyphs, text);
            if (!drawDir.isEmpty() && !glyphs.isEmpty()) {
                // The prepared picture with the symbols' boxes, to see what the engine located.
                QImage boxes = glyphs.prepared.convertToFormat(QImage::Format_RGB32);
                QPainter painter(&boxes);
                for (const ReadGlyph &s : glyphs.symbols) {
                    painter.setPen(QColor(255, 0, 0, 160));
                    painter.drawRect(s.box);
                }
                painter.end();
                boxes.save(drawDir + u'/' + name + u'-' + QString::number(way) + u".png"_qs);
            }
            const Visible read = visibleOf(text);
            const auto ask = [&](const QString &kind, qsizetype r, QChar asked) {
                Case c{kind, name, way, read.at[size_t(r)], read.chars[r], asked};
                checking.start();
                c.shown = drawn.shows(c.at, asked.unicode());
                c.refusal = drawn.refusal(c.at, asked.unicode());
                checkingNs += checking.nsecsElapsed();
                ++checks;
                const DrawnCharacters::Likeness toAsked = drawn.likeness(c.at, asked.unicode());
                const DrawnCharacters::Likeness toRead = drawn.likeness(c.at, c.read.unicode());
                c.toAsked = toAsked.shape;
                c.toRead = toRead.shape;
                c.sizeAsked = toAsked.size;
                c.sizeRead = toRead.size;
                c.neighbour = drawn.neighbourAgrees(c.at);
                const DrawnCharacters::Likeness asAsked =
                    drawn.likenessAsDrawn(c.at, asked.unicode());
                const DrawnCharacters::Likeness asRead =
                    drawn.likenessAsDrawn(c.at, c.read.unicode());
                c.drawnAsked = asAsked.shape;
                c.drawnRead = asRead.shape;
                c.drawnSizeAsked = asAsked.size;
                cases.push_back(c);
            };
            for (const auto &[r, t] : align(read.chars, page.chars)) {
                const QChar readChar = read.chars[r], pageChar = page.chars[t];
                if (!isIdeograph(readChar) || !isIdeograph(pageChar) ||
                    drawn.boxOf(read.at[size_t(r)]).isEmpty())
                    continue;
                if (readChar != pageChar) {
                    ask(u"positive"_qs, r, pageChar);
                    continue;
                }
                if (changed.contains(t) && isIdeograph(changed.value(t)))
                    ask(u"changed"_qs, r, changed.value(t));
                for (QChar n : lookalikesOf(readChar))
                    ask(u"lookalike"_qs, r, n);
                for (int k = 0; k < 2; ++k) {
                    const QChar other = common[random.bounded(int(common.size()))];
                    if (other != readChar)
                        ask(u"random"_qs, r, other);
                }
            }
        }
        if (index % 20 == 0) {
            kept.save();
            std::fprintf(stderr, "%d/%d pictures\n", int(index + 1), int(pictures.size()));
        }
    }
    kept.save();

    std::map<QString, Counts> counts;
    for (const Case &c : cases) {
        ++counts[c.kind].cases;
        counts[c.kind].shown += c.shown;
    }
    std::printf("Split %s, every %d, ways %s: %d checks, %.3f ms each\n\n", qPrintable(split),
                every, allWays ? "all" : "usual", checks,
                checks ? double(checkingNs) / checks / 1e6 : 0.0);
    std::printf("| cases | count | shown |\n|---|---:|---:|\n");
    for (const auto &[kind, n] : counts)
        std::printf("| %s | %d | %d (%.1f%%) |\n", qPrintable(kind), n.cases, n.shown,
                    n.cases ? 100.0 * n.shown / n.cases : 0.0);

    // The negatives nearest to being accepted: those that failed fewest of shows()'s
    // conditions, and among them those nearer in the line's own face and size.
    std::vector<const Case *> negatives;
    for (const Case &c : cases) {
        if (c.kind != u"positive")
            negatives.push_back(&c);
    }
    const auto nearer = [](const Case *c) {
        return c->drawnAsked < 1 ? c->drawnRead / std::max(c->drawnAsked, 1e-3)
                                 : c->toRead / std::max(c->toAsked, 1e-3);
    };
    // A refusal before any comparison (no box, the line's face not told) says nothing of how
    // near the glyph came: those go last.
    const auto failures = [](const Case *c) {
        const bool compared = !c->refusal.isEmpty() && c->refusal.front() != u"no box" &&
                              c->refusal.front() != u"line's face unknown" &&
                              c->refusal.front() != u"not two ideographs";
        return c->refusal.isEmpty() ? 0 : compared ? int(c->refusal.size()) : 100;
    };
    std::sort(negatives.begin(), negatives.end(), [&](const Case *a, const Case *b) {
        if (failures(a) != failures(b))
            return failures(a) < failures(b);
        return nearer(a) > nearer(b);
    });
    std::printf(
        "\nNearest negatives (distance to the asked and the read character: large drawings, "
        "line's face and size; times nearer; what failed):\n");
    for (size_t i = 0; i < negatives.size() && i < 15; ++i) {
        const Case &c = *negatives[i];
        std::printf(
            "  %s %s way %d at %lld: read %s asked %s  %.3f / %.3f, %.3f / %.3f, %.1f; %s\n",
            qPrintable(c.kind), qPrintable(c.picture), c.way, qint64(c.at),
            qPrintable(QString(c.read)), qPrintable(QString(c.asked)), c.toAsked, c.toRead,
            c.drawnAsked, c.drawnRead, nearer(&c),
            c.shown ? "SHOWN" : qPrintable(c.refusal.join(u", ")));
    }
    std::printf("\nPositives not shown:\n");
    for (const Case &c : cases) {
        if (c.kind == u"positive" && !c.shown)
            std::printf("  %s way %d at %lld: read %s drawn %s  %.3f / %.3f, %.3f / %.3f%s\n",
                        qPrintable(c.picture), c.way, qint64(c.at), qPrintable(QString(c.read)),
                        qPrintable(QString(c.asked)), c.toAsked, c.toRead, c.drawnAsked,
                        c.drawnRead, qPrintable(u"; "_qs + c.refusal.join(u", ")));
    }
    if (!tsvPath.isEmpty()) {
        QFile file(tsvPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(tsvPath));
        QTextStream out(&file);
        out << "kind\tpicture\tway\tat\tread\tasked\ttoAsked\ttoRead\tsizeAsked\tsizeRead\t"
               "neighbour\tdrawnAsked\tdrawnRead\tdrawnSizeAsked\tshown\n";
        for (const Case &c : cases)
            out << c.kind << '\t' << c.picture << '\t' << c.way << '\t' << c.at << '\t' << c.read
                << '\t' << c.asked << '\t' << c.toAsked << '\t' << c.toRead << '\t' << c.sizeAsked
                << '\t' << c.sizeRead << '\t' << int(c.neighbour) << '\t' << c.drawnAsked << '\t'
                << c.drawnRead << '\t' << c.drawnSizeAsked << '\t' << int(c.shown) << '\n';
    }
    return 0;
}
