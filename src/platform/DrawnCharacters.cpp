#include "platform/DrawnCharacters.h"

#include "platform/CjkFaces.h"
#include "platform/InkShape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Texts longer than this (in characters times symbols) are not aligned: the table would take
// more memory than a picture of a page ever needs.
constexpr qint64 kMostCells = 8'000'000;

// How near a glyph must be to the character asked, and how much nearer than to the one read
// (by a margin and by a factor), for shows().
struct Nearer {
    double mostApart;
    double by;
    double times;
    double mostSizeApart;

    // The conditions that fail, named after `comparison`, to `failed`.
    void check(const DrawnCharacters::Likeness &asked, const DrawnCharacters::Likeness &read,
               const QString &comparison, QStringList &failed) const
    {
        if (asked.shape > mostApart)
            failed << comparison + QStringLiteral(" apart");
        if (asked.size > mostSizeApart)
            failed << comparison + QStringLiteral(" size");
        if (read.shape - asked.shape < by)
            failed << comparison + QStringLiteral(" by");
        if (read.shape < asked.shape * times)
            failed << comparison + QStringLiteral(" times");
    }
};

// Chosen by bench/pages/glyph_eval on the dev pictures of exam pages (docs/matching.md), where
// they refused every real different character with room to spare. The glyph is compared with
// drawings in the machine's faces at one large size, and with drawings in its line's own face
// and size: the first alone let through look-alikes a low resolution blurs alike (同 asked for
// 间), the second alone look-alikes a stroke apart (市 for 巿), and a glyph whose box held
// something else came near a dense character in either; asked of both, no real different
// character came within 1.7 times as near as the one read where 2.5 are needed.
constexpr Nearer kNearerLarge{0.12, 0.05, 1.5, 0.15};
constexpr Nearer kNearerAsDrawn{0.08, 0.05, 2.5, 0.25};
// A line's face and size are told by this many of its characters at least, at most, whose
// median distance from their drawings in that face and size is below kMostLineApart.
constexpr size_t kFewestToIdentify = 3;
constexpr size_t kMostToIdentify = 10;
constexpr double kMostLineApart = 0.1;
// A neighbour read right is this near its character: the boxes stand on their glyphs.
constexpr double kNeighbourApart = 0.15;

bool isIdeograph(char16_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}

} // namespace

DrawnCharacters::DrawnCharacters(ReadGlyphs glyphs, const QString &text)
    : m_prepared(std::move(glyphs.prepared)), m_text(text), m_boxes(text.size()),
      m_sizes(text.size(), 0.0), m_lines(text.size(), -1), m_scale(glyphs.scale)
{
    align(glyphs.symbols);
}

void DrawnCharacters::align(const QList<ReadGlyph> &symbols)
{
    // The tidying drops blanks and line breaks and rewrites a few characters (an option's
    // letter, a label); the longest common sequence of the text's other characters and the
    // symbols pairs each character with the symbol it was read as.
    std::vector<qsizetype> chars;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (!m_text[i].isSpace())
            chars.push_back(i);
    }
    const qsizetype n = qsizetype(chars.size()), m = symbols.size();
    if (n == 0 || m == 0 || qint64(n + 1) * (m + 1) > kMostCells)
        return;
    QList<double> sizes;
    QList<int> lines;
    measureLines(symbols, sizes, lines);
    const auto same = [&](qsizetype i, qsizetype j) {
        const QString &s = symbols[j].text;
        return s.size() == 1 && s[0] == m_text[chars[i]];
    };
    // lengths[i][j]: the longest common sequence of chars[i..] and symbols[j..].
    std::vector<quint16> lengths(size_t((n + 1) * (m + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> quint16 & {
        return lengths[size_t(i * (m + 1) + j)];
    };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) =
                same(i, j) ? quint16(at(i + 1, j + 1) + 1) : std::max(at(i + 1, j), at(i, j + 1));
    }
    for (qsizetype i = 0, j = 0; i < n && j < m;) {
        if (same(i, j)) {
            m_boxes[chars[i]] = symbols[j].box;
            m_sizes[chars[i]] = sizes[j];
            m_lines[chars[i]] = lines[j];
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

void DrawnCharacters::measureLines(const QList<ReadGlyph> &symbols, QList<double> &sizes,
                                   QList<int> &lines) const
{
    // Symbols come line by line; a line ends where a box starts below the line's boxes so far
    // or left of the one before it.
    sizes = QList<double>(symbols.size(), 0.0);
    lines = QList<int>(symbols.size(), 0);
    qsizetype first = 0;
    int number = 0;
    const auto endLine = [&](qsizetype end) {
        std::vector<int> extents;
        for (qsizetype j = first; j < end; ++j) {
            const QRect &box = symbols[j].box;
            if (!box.isEmpty() && symbols[j].text.size() == 1 &&
                isIdeograph(symbols[j].text[0].unicode()))
                extents.push_back(std::max(box.width(), box.height()));
        }
        double size = 0;
        if (!extents.empty()) {
            std::nth_element(extents.begin(), extents.begin() + extents.size() / 2, extents.end());
            size = extents[extents.size() / 2];
        }
        for (qsizetype j = first; j < end; ++j) {
            sizes[j] = size;
            lines[j] = number;
        }
        first = end;
        ++number;
    };
    QRect line, previous;
    for (qsizetype j = 0; j < symbols.size(); ++j) {
        const QRect &box = symbols[j].box;
        if (box.isEmpty())
            continue;
        if (!line.isEmpty() && (box.top() > line.bottom() || box.right() < previous.left())) {
            endLine(j);
            line = QRect();
        }
        line |= box;
        previous = box;
    }
    endLine(symbols.size());
}

DrawnCharacters::Likeness DrawnCharacters::likeness(qsizetype at, char16_t character) const
{
    const QRect box = boxOf(at);
    const double lineSize = m_sizes.value(at);
    if (box.isEmpty() || lineSize <= 0)
        return {};
    const InkShape glyph = InkShape::fromGrey(m_prepared, box);
    if (glyph.isBlank())
        return {};
    const QRect ink = glyph.inkBounds();
    CjkFaces &faces = CjkFaces::instance();
    Likeness nearest;
    for (int face = 0; face < faces.count(); ++face) {
        const InkShape drawn = faces.shape(face, character);
        const double faceSize = faces.glyphSize(face);
        if (drawn.isBlank() || faceSize <= 0)
            continue;
        const double shape = glyph.distanceTo(drawn);
        if (shape >= nearest.shape)
            continue;
        const QRect drawnInk = drawn.inkBounds();
        nearest.shape = shape;
        nearest.size = std::max(std::abs(ink.width() / lineSize - drawnInk.width() / faceSize),
                                std::abs(ink.height() / lineSize - drawnInk.height() / faceSize));
    }
    return nearest;
}

DrawnCharacters::Likeness DrawnCharacters::likenessAsDrawn(qsizetype at, char16_t character) const
{
    const QRect box = boxOf(at);
    const double lineSize = m_sizes.value(at);
    if (box.isEmpty() || lineSize <= 0)
        return {};
    const Drawing drawing = drawingOf(m_lines[at]);
    if (drawing.face < 0)
        return {};
    const InkShape glyph = InkShape::fromGrey(m_prepared, box);
    const InkShape drawn =
        CjkFaces::instance().drawnAt(drawing.face, character, drawing.pixels, m_scale);
    if (glyph.isBlank() || drawn.isBlank())
        return {};
    const QRect ink = glyph.inkBounds(), drawnInk = drawn.inkBounds();
    return {glyph.distanceTo(drawn), std::max(std::abs(ink.width() - drawnInk.width()),
                                              std::abs(ink.height() - drawnInk.height())) /
                                         lineSize};
}

DrawnCharacters::Drawing DrawnCharacters::drawingOf(int line) const
{
    if (line < 0 || m_scale <= 0)
        return {};
    QMutexLocker lock(&m_mutex);
    const auto found = m_drawings.constFind(line);
    if (found != m_drawings.constEnd())
        return *found;
    const Drawing drawing = identify(line);
    m_drawings.insert(line, drawing);
    return drawing;
}

DrawnCharacters::Drawing DrawnCharacters::identify(int line) const
{
    // The line's Chinese characters, read as they are drawn for the most part: the face and
    // size whose drawings of them come nearest are the page's.
    std::vector<std::pair<InkShape, char16_t>> glyphs;
    double lineSize = 0;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (m_lines[i] != line || m_boxes[i].isEmpty() || !isIdeograph(m_text[i].unicode()))
            continue;
        glyphs.push_back({InkShape::fromGrey(m_prepared, m_boxes[i]), m_text[i].unicode()});
        lineSize = m_sizes[i];
    }
    if (glyphs.size() < kFewestToIdentify)
        return {};
    // A sample spread over the line is enough and keeps the first check of a line quick.
    if (glyphs.size() > kMostToIdentify) {
        std::vector<std::pair<InkShape, char16_t>> sample;
        for (size_t k = 0; k < kMostToIdentify; ++k)
            sample.push_back(glyphs[k * glyphs.size() / kMostToIdentify]);
        glyphs = std::move(sample);
    }
    // A face's ideographs fill 0.85 to 0.97 of the size they are drawn at.
    const double inkOnScreen = lineSize / m_scale;
    const int smallest = std::max(6, int(std::floor(inkOnScreen / 0.98)));
    const int largest = int(std::ceil(inkOnScreen / 0.84));
    CjkFaces &faces = CjkFaces::instance();
    Drawing best;
    double bestScore = kMostLineApart;
    for (int face = 0; face < faces.count(); ++face) {
        for (int pixels = smallest; pixels <= largest; ++pixels) {
            std::vector<double> distances;
            for (const auto &[glyph, character] : glyphs)
                distances.push_back(
                    glyph.distanceTo(faces.drawnAt(face, character, pixels, m_scale)));
            std::nth_element(distances.begin(), distances.begin() + distances.size() / 2,
                             distances.end());
            const double score = distances[distances.size() / 2];
            if (score < bestScore) {
                bestScore = score;
                best = {face, pixels};
            }
        }
    }
    return best;
}

bool DrawnCharacters::shows(qsizetype at, char16_t drawn) const
{
    return refusal(at, drawn).isEmpty();
}

QStringList DrawnCharacters::refusal(qsizetype at, char16_t drawn) const
{
    if (at < 0 || at >= m_text.size() || boxOf(at).isEmpty())
        return {QStringLiteral("no box")};
    const char16_t read = m_text[at].unicode();
    if (read == drawn || !isIdeograph(drawn) || !isIdeograph(read))
        return {QStringLiteral("not two ideographs")};
    // A line whose glyphs look like what was read there in none of the faces and sizes is a
    // line whose boxes may stand one glyph off: on dev such a line's only guard against a
    // neighbour's glyph was the neighbour check.
    if (drawingOf(m_lines[at]).face < 0)
        return {QStringLiteral("line's face unknown")};
    QStringList failed;
    kNearerLarge.check(likeness(at, drawn), likeness(at, read), QStringLiteral("large"), failed);
    kNearerAsDrawn.check(likenessAsDrawn(at, drawn), likenessAsDrawn(at, read),
                         QStringLiteral("line's face"), failed);
    if (!neighbourAgrees(at))
        failed << QStringLiteral("neighbours");
    return failed;
}

bool DrawnCharacters::neighbourAgrees(qsizetype at) const
{
    // The nearest Chinese character with a box on either side, on the same line.
    const auto nearest = [&](qsizetype step) -> qsizetype {
        for (qsizetype i = at + step; i >= 0 && i < m_text.size(); i += step) {
            if (m_lines[i] >= 0 && m_lines[i] != m_lines[at])
                return -1;
            if (!m_boxes[i].isEmpty() && isIdeograph(m_text[i].unicode()))
                return i;
        }
        return -1;
    };
    for (const qsizetype i : {nearest(-1), nearest(1)}) {
        if (i < 0)
            continue;
        const char16_t read = m_text[i].unicode();
        if (likenessAsDrawn(i, read).shape <= kNeighbourApart ||
            likeness(i, read).shape <= kNeighbourApart)
            return true;
    }
    return false;
}

GlyphCheck DrawnCharacters::checkFor(std::shared_ptr<const DrawnCharacters> drawn)
{
    if (!drawn)
        return {};
    return [drawn](qsizetype at, char16_t character) { return drawn->shows(at, character); };
}
