#include "platform/SymbolBoxes.h"

#include "platform/PicturePreparation.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// An ideograph's ink is at most about as wide as the line is high; a little more for a
// bracket or for a line whose height was measured on slightly shorter glyphs.
constexpr double kWidestWide = 1.15;
// A Latin letter, a digit or a half-width mark: the widest (W, M) are not three quarters of an
// ideograph wide.
constexpr double kWidestNarrow = 0.75;
// What it costs to leave a run without a symbol and a symbol without a run (a glyph the
// engine read as two symbols): more than any likely gap inside a glyph, so both happen only
// when the symbols cannot be placed otherwise. A run the size of a glyph costs the most; a
// speck or a mark the engine did not read (the dot of 彼得·圣吉) little, or every symbol after
// it would rather move one glyph on.
constexpr double kUnusedRun = 0.3;
constexpr double kUnusedRunPerWidth = 1.2;
constexpr double kUnplacedSymbol = 2.0;
// How far a symbol's glyph stands from where the engine's box says, in line heights, once the
// line's usual offset is taken off: the engine's boxes sit off their glyphs by about the same
// amount along a line, so a placement one glyph on from them all costs this for every symbol.
constexpr double kOffBox = 0.3;
// How much an ideograph's cell (from the gap before it to the gap after it) may differ from the
// line's pitch: a browser sets every ideograph of a line one advance apart, so a cell much
// narrower or wider holds a piece of a glyph or a piece of its neighbour.
constexpr double kOffPitch = 0.5;

struct Run {
    int left;
    int right; // inclusive
};

bool isIdeograph(const QString &text)
{
    if (text.size() != 1)
        return false;
    const char16_t u = text[0].unicode();
    return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF);
}

bool isWide(const QString &text)
{
    if (text.size() != 1)
        return false;
    const char16_t u = text[0].unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60);
}

// The inked columns of the line, as runs left to right.
std::vector<Run> runsOf(const QImage &grey, const QRect &line, int cut)
{
    std::vector<Run> runs;
    bool inside = false;
    for (int x = line.left(); x <= line.right(); ++x) {
        bool ink = false;
        for (int y = line.top(); y <= line.bottom() && !ink; ++y)
            ink = grey.constScanLine(y)[x] < cut;
        if (ink && !inside)
            runs.push_back({x, x});
        if (ink)
            runs.back().right = x;
        inside = ink;
    }
    return runs;
}

// The ink of the columns left to right (inclusive) of the line.
QRect inkBox(const QImage &grey, const QRect &line, int left, int right, int cut)
{
    int top = line.bottom() + 1, bottom = line.top() - 1;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = left; x <= right; ++x) {
            if (row[x] < cut) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                break;
            }
        }
    }
    return top > bottom ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The runs of each symbol, as [first, last] indices, or {-1, -1} for a symbol without any.
using Placement = std::vector<std::pair<qsizetype, qsizetype>>;

// The placement of least cost, or an empty one when there is none. `pitch` 0 leaves the
// ideographs' cells free.
Placement place(const std::vector<Run> &runs, const QList<ReadGlyph> &symbols,
                const std::vector<double> &centres, double height, double pitch, double offset)
{
    const qsizetype n = symbols.size(), r = qsizetype(runs.size());
    // Where the cut before run k falls: halfway through the gap before it.
    const auto cut = [&](qsizetype k) {
        if (k == 0)
            return double(runs.front().left);
        if (k == r)
            return double(runs.back().right + 1);
        return (runs[size_t(k - 1)].right + 1 + runs[size_t(k)].left) / 2.0;
    };
    // best[i][k]: the least cost of placing the first i symbols on the first k runs.
    std::vector<double> best(size_t((n + 1) * (r + 1)), kNever);
    std::vector<qsizetype> from(best.size(), -1); // the state it was reached from
    const auto at = [&](qsizetype i, qsizetype k) { return size_t(i * (r + 1) + k); };
    best[at(0, 0)] = 0;
    const auto relax = [&](size_t to, size_t fromState, double cost) {
        if (best[fromState] + cost < best[to]) {
            best[to] = best[fromState] + cost;
            from[to] = qsizetype(fromState);
        }
    };
    for (qsizetype i = 0; i <= n; ++i) {
        for (qsizetype k = 0; k <= r; ++k) {
            const size_t here = at(i, k);
            if (best[here] == kNever)
                continue;
            if (k < r)
                relax(at(i, k + 1), here,
                      kUnusedRun + kUnusedRunPerWidth *
                                       (runs[size_t(k)].right - runs[size_t(k)].left + 1) / height);
            if (i == n)
                continue;
            relax(at(i + 1, k), here, kUnplacedSymbol);
            const QString &text = symbols[i].text;
            const double widest = (isWide(text) ? kWidestWide : kWidestNarrow) * height;
            const bool ideograph = pitch > 0 && isIdeograph(text);
            const double centre = centres[size_t(i)];
            double gaps = 0;
            for (qsizetype end = k; end < r; ++end) {
                if (end > k)
                    gaps += runs[size_t(end)].left - runs[size_t(end - 1)].right - 1;
                const double width = runs[size_t(end)].right - runs[size_t(k)].left + 1;
                if (width > widest)
                    break;
                double cost = gaps / height;
                if (centre >= 0)
                    cost += kOffBox *
                            std::abs(runs[size_t(k)].left + width / 2.0 + offset - centre) / height;
                if (ideograph)
                    cost += kOffPitch * std::abs(cut(end + 1) - cut(k) - pitch) / pitch;
                relax(at(i + 1, end + 1), here, cost);
            }
        }
    }
    if (best[at(n, r)] == kNever)
        return {};
    Placement placement(size_t(n), {-1, -1});
    // Back from the end: each step that placed a symbol on runs gives its runs.
    for (size_t state = at(n, r); from[state] >= 0;) {
        const size_t prev = size_t(from[state]);
        const qsizetype i = qsizetype(state) / (r + 1), k = qsizetype(state) % (r + 1);
        const qsizetype pi = qsizetype(prev) / (r + 1), pk = qsizetype(prev) % (r + 1);
        if (pi + 1 == i && pk < k)
            placement[size_t(pi)] = {pk, k - 1};
        state = prev;
    }
    return placement;
}

// The usual width of an ideograph's cell in a first placement, 0 when it has too few.
double pitchOf(const std::vector<Run> &runs, const QList<ReadGlyph> &symbols,
               const Placement &placement)
{
    std::vector<double> widths;
    for (size_t i = 0; i < placement.size(); ++i) {
        const auto [first, last] = placement[i];
        if (first < 0 || !isIdeograph(symbols[qsizetype(i)].text))
            continue;
        // From the glyph's left edge to the next glyph's: its ink and the gap after it.
        if (size_t(last + 1) < runs.size())
            widths.push_back(runs[size_t(last + 1)].left - runs[size_t(first)].left);
    }
    if (widths.size() < 3)
        return 0;
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    return widths[widths.size() / 2];
}

// The median distance from a placed symbol's glyph centre to its engine box's centre.
double offsetOf(const std::vector<Run> &runs, const std::vector<double> &centres,
                const Placement &placement)
{
    std::vector<double> offsets;
    for (size_t i = 0; i < placement.size(); ++i) {
        const auto [first, last] = placement[i];
        if (first >= 0 && centres[i] >= 0)
            offsets.push_back(centres[i] -
                              (runs[size_t(first)].left + runs[size_t(last)].right + 1) / 2.0);
    }
    if (offsets.empty())
        return 0;
    std::nth_element(offsets.begin(), offsets.begin() + offsets.size() / 2, offsets.end());
    return offsets[offsets.size() / 2];
}

} // namespace

void SymbolBoxes::fit(const QImage &grey, const QRect &line, QList<ReadGlyph> &symbols)
{
    const QRect inside = line.intersected(grey.rect());
    std::vector<double> centres;
    for (ReadGlyph &s : symbols) {
        centres.push_back(s.box.isEmpty() ? -1.0 : s.box.left() + s.box.width() / 2.0);
        s.box = QRect();
    }
    if (inside.isEmpty() || symbols.isEmpty() || grey.format() != QImage::Format_Grayscale8)
        return;
    const int cut = PicturePreparation::threshold(grey.copy(inside));
    const std::vector<Run> runs = runsOf(grey, inside, cut);
    if (runs.empty())
        return;
    const double height = inside.height();
    // A first placement measures the line's pitch and how far the engine's boxes stand off
    // their glyphs; the second places the symbols with both.
    Placement placement = place(runs, symbols, centres, height, 0, 0);
    const double pitch = pitchOf(runs, symbols, placement);
    const double offset = offsetOf(runs, centres, placement);
    placement = place(runs, symbols, centres, height, pitch, offset);
    for (size_t i = 0; i < placement.size(); ++i) {
        const auto [first, last] = placement[i];
        if (first >= 0)
            symbols[qsizetype(i)].box =
                inkBox(grey, inside, runs[size_t(first)].left, runs[size_t(last)].right, cut);
    }
}
