#include "platform/DrawnMarks.h"

#include "platform/PicturePreparation.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

// A radio button or a check box is drawn some 13 pixels wide beside text of 14 to 18 pixels, at
// any device scale: between about half a character's height and the whole of it, or nearly
// twice that where the text is mostly Latin letters (whose pieces are lower).
constexpr double kSmallestMark = 0.45;
constexpr double kLargestMark = 1.8;
// The space on a mark's left that holds no ink: a character inside a sentence has its
// neighbour a tenth of a line away, one after an option's letter ("C. 口令") half a line.
constexpr double kClearLeft = 1.0;
// Marks on one line are an option apart at least.
constexpr double kLeastApartOnALine = 3.0;
// A rule is longer than any stroke of a character: an upright one (a cell's side, as high as
// its row of text and padding) over 1.6 lines, a level one (above and below rows) over 3.
constexpr double kLongestUpright = 1.6;
constexpr double kLongestLevel = 3.0;
// The least difference from the paper's grey that a faint rule shows (a compressed picture's
// paper varies by a few greys).
constexpr int kFaintest = 10;

struct Levels {
    int paper = 255;
    int ink = 0;
    int cut = 128;
};

// The paper's commonest grey, and the grey of the text's cores: anti-aliasing makes most of the
// text's pixels mid greys, so the darkest fifth of what lies below the threshold is taken.
Levels levelsOf(const QImage &grey)
{
    const std::array<qint64, 256> histogram = PicturePreparation::greyHistogram(grey);
    Levels l;
    l.cut = std::clamp(PicturePreparation::threshold(grey), 1, 255);
    l.paper = int(std::max_element(histogram.begin() + l.cut, histogram.end()) - histogram.begin());
    const qint64 dark = std::accumulate(histogram.begin(), histogram.begin() + l.cut, qint64(0));
    qint64 seen = 0;
    for (l.ink = 0; l.ink < l.cut - 1; ++l.ink) {
        seen += histogram[l.ink];
        if (seen * 5 >= dark)
            break;
    }
    return l;
}

// Where the picture holds anything darker than paper: a mark's thin outline is drawn in a grey
// nearer the paper's than the text's (a dark theme's radio button, after inverting, lies just
// above the threshold), so a quarter of the way from paper to ink counts.
class InkMask {
public:
    InkMask(const QImage &grey, int below)
        : m_width(grey.width()), m_height(grey.height()), m_ink(size_t(m_width) * m_height)
    {
        for (int y = 0; y < m_height; ++y) {
            const uchar *row = grey.constScanLine(y);
            for (int x = 0; x < m_width; ++x)
                m_ink[index(x, y)] = row[x] < below;
        }
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool at(int x, int y) const { return m_ink[index(x, y)]; }
    void clear(int x, int y) { m_ink[index(x, y)] = 0; }
    // Whether any pixel of the rectangle (clipped to the picture) is ink.
    bool anyIn(int x0, int y0, int x1, int y1) const
    {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, m_width - 1), y1 = std::min(y1, m_height - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (at(x, y))
                    return true;
        return false;
    }

private:
    size_t index(int x, int y) const { return size_t(y) * m_width + x; }

    int m_width, m_height;
    std::vector<uchar> m_ink;
};

// The pixels of the rules: runs of ink longer than `longest` along one direction, in bands no
// thicker than `thickest` across it. A filled box (a shaded heading) is thick and stays.
std::vector<QPoint> rulePixels(const InkMask &mask, int longest, int thickest, bool level)
{
    const int along = level ? mask.width() : mask.height();
    const int across = level ? mask.height() : mask.width();
    const auto ink = [&](int a, int c) { return level ? mask.at(a, c) : mask.at(c, a); };
    std::vector<uchar> inRun(size_t(along) * across, 0);
    for (int c = 0; c < across; ++c) {
        int start = -1;
        for (int a = 0; a <= along; ++a) {
            if (a < along && ink(a, c)) {
                if (start < 0)
                    start = a;
                continue;
            }
            if (start >= 0 && a - start >= longest)
                std::fill(inRun.begin() + size_t(c) * along + start,
                          inRun.begin() + size_t(c) * along + a, 1);
            start = -1;
        }
    }
    std::vector<QPoint> pixels;
    for (int a = 0; a < along; ++a) {
        int start = -1;
        for (int c = 0; c <= across; ++c) {
            if (c < across && inRun[size_t(c) * along + a]) {
                if (start < 0)
                    start = c;
                continue;
            }
            if (start >= 0 && c - start <= thickest)
                for (int k = std::max(0, start - 1); k <= std::min(across - 1, c); ++k)
                    pixels.push_back(level ? QPoint(a, k) : QPoint(k, a));
            start = -1;
        }
    }
    return pixels;
}

struct Component {
    QRect box;
    qsizetype pixels = 0;
};

// The components of ink (eight neighbours) no larger than `largest` across, each found once.
std::vector<Component> smallComponents(const InkMask &mask, int largest)
{
    const int w = mask.width(), h = mask.height();
    std::vector<uchar> seen(size_t(w) * h, 0);
    std::vector<QPoint> stack;
    std::vector<Component> found;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!mask.at(x, y) || seen[size_t(y) * w + x])
                continue;
            int x0 = x, x1 = x, y0 = y, y1 = y;
            qsizetype count = 0;
            stack.assign(1, QPoint(x, y));
            seen[size_t(y) * w + x] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++count;
                x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
                y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !mask.at(nx, ny) ||
                            seen[size_t(ny) * w + nx])
                            continue;
                        seen[size_t(ny) * w + nx] = 1;
                        stack.emplace_back(nx, ny);
                    }
            }
            if (x1 - x0 < largest && y1 - y0 < largest)
                found.push_back({QRect(QPoint(x0, y0), QPoint(x1, y1)), count});
        }
    }
    return found;
}

// A ring or a square outline: about as wide as high, closed around its middle, and its middle
// far lighter than its outline. A radio button's middle may be filled (a dark theme's), but
// evenly, in a grey nearer the paper's than its outline is; a character that fills its box
// has strokes as dark as its outermost ones there.
bool isOutline(const QImage &grey, const InkMask &mask, const Component &c, int lineHeight,
               int paper)
{
    const QRect &b = c.box;
    const int side = std::max(b.width(), b.height());
    if (std::min(b.width(), b.height()) < std::max(5.0, kSmallestMark * lineHeight) ||
        side > kLargestMark * lineHeight)
        return false;
    if (std::abs(b.width() - b.height()) > std::max(2, side / 5))
        return false;
    const int cx = b.center().x(), cy = b.center().y();
    if (!mask.anyIn(b.left(), cy, cx - 1, cy) || !mask.anyIn(cx + 1, cy, b.right(), cy) ||
        !mask.anyIn(cx, b.top(), cx, cy - 1) || !mask.anyIn(cx, cy + 1, cx, b.bottom()))
        return false;
    const int insetX = b.width() * 3 / 10, insetY = b.height() * 3 / 10;
    const QRect middle = b.adjusted(insetX, insetY, -insetX, -insetY);
    int darkest = 255, darkestMiddle = 255;
    for (int y = b.top(); y <= b.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = b.left(); x <= b.right(); ++x) {
            darkest = std::min<int>(darkest, row[x]);
            if (middle.contains(x, y))
                darkestMiddle = std::min<int>(darkestMiddle, row[x]);
        }
    }
    return (darkestMiddle - darkest) * 3 > paper - darkest;
}

InkMask looseMask(const QImage &grey, Levels *levels)
{
    *levels = levelsOf(grey);
    return InkMask(grey, levels->paper - (levels->paper - levels->ink) / 4);
}

// The ink of the picture without its rules, whose pixels go to `rules`.
InkMask withoutRules(const QImage &grey, int lineHeight, Levels *levels, std::vector<QPoint> *rules)
{
    InkMask mask = looseMask(grey, levels);
    // Rules are often drawn in a light grey (#ddd on white) that the mask of ink leaves out but
    // the recogniser still sees; they are looked for among all that is not paper, and a level
    // one must also cross a good part of the picture, as a faint run of that length is nothing
    // else.
    const InkMask faint(grey,
                        levels->paper - std::max(kFaintest, (levels->paper - levels->ink) / 10));
    const int thickest = std::max(3, lineHeight / 4);
    for (const bool level : {true, false}) {
        const int longest = level ? std::max(int(kLongestLevel * lineHeight), grey.width() / 4)
                                  : int(kLongestUpright * lineHeight);
        for (const QPoint &p : rulePixels(faint, longest, thickest, level)) {
            mask.clear(p.x(), p.y());
            rules->push_back(p);
        }
    }
    return mask;
}

// Marks among the components, given a mask without the rules.
QList<QRect> marksIn(const QImage &grey, const InkMask &mask, int lineHeight, int paper)
{
    std::vector<QRect> outlines;
    for (const Component &c : smallComponents(mask, int(kLargestMark * lineHeight) + 2)) {
        if (!isOutline(grey, mask, c, lineHeight, paper))
            continue;
        const QRect &b = c.box;
        const int clear = std::max(2, int(kClearLeft * lineHeight));
        if (mask.anyIn(b.left() - clear, b.top(), b.left() - 1, b.bottom()))
            continue;
        outlines.push_back(b);
    }
    // A mark has a twin: the same size, in a column or on a line with it.
    QList<QRect> marks;
    const int sameX = std::max(2, lineHeight / 5), sameY = std::max(2, lineHeight / 4);
    for (const QRect &a : outlines) {
        const int sideA = std::max(a.width(), a.height());
        const bool twin = std::any_of(outlines.begin(), outlines.end(), [&](const QRect &b) {
            const int sideB = std::max(b.width(), b.height());
            if (&a == &b || std::abs(sideA - sideB) * 5 > std::max(sideA, sideB))
                return false;
            if (std::abs(a.left() - b.left()) <= sameX)
                return true;
            return std::abs(a.center().y() - b.center().y()) <= sameY &&
                   std::abs(a.left() - b.left()) >= kLeastApartOnALine * lineHeight;
        });
        if (twin)
            marks << a;
    }
    return marks;
}

} // namespace

int DrawnMarks::lineHeight(const QImage &grey)
{
    if (grey.width() == 0 || grey.height() == 0)
        return 0;
    const InkMask mask(grey, PicturePreparation::threshold(grey));
    std::vector<int> heights;
    for (const Component &c : smallComponents(mask, std::max(grey.width(), grey.height()) + 1)) {
        const QRect &b = c.box;
        // Rules, frames and dashes are no characters; a tall thin stroke may be a cell's side.
        if (b.height() < 4 || b.width() > 4 * b.height() || b.height() > 4 * b.width() ||
            b.height() * 2 > grey.height())
            continue;
        heights.push_back(b.height());
    }
    if (heights.empty())
        return 0;
    // A character is often several pieces (a radical and the rest, dots), but most characters
    // have one as high as the character: the fifth of pieces that are highest.
    const auto at = heights.begin() + heights.size() * 4 / 5;
    std::nth_element(heights.begin(), at, heights.end());
    return *at;
}

QList<QRect> DrawnMarks::findMarks(const QImage &grey, int lineHeight)
{
    if (lineHeight <= 0)
        return {};
    Levels levels;
    std::vector<QPoint> rules;
    const InkMask mask = withoutRules(grey, lineHeight, &levels, &rules);
    return marksIn(grey, mask, lineHeight, levels.paper);
}

qsizetype DrawnMarks::blank(QImage &grey)
{
    const int height = lineHeight(grey);
    if (height <= 0)
        return 0;
    Levels levels;
    std::vector<QPoint> rules;
    const InkMask mask = withoutRules(grey, height, &levels, &rules);
    const uchar paper = uchar(levels.paper);
    for (const QPoint &p : rules)
        grey.scanLine(p.y())[p.x()] = paper;
    const QList<QRect> marks = marksIn(grey, mask, height, levels.paper);
    for (const QRect &m : marks) {
        const QRect r = m.adjusted(-1, -1, 1, 1).intersected(grey.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(grey.scanLine(y) + r.left(), r.width(), paper);
    }
    return marks.size();
}
