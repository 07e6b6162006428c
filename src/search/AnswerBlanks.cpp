#include "search/AnswerBlanks.h"

namespace {

// Zero-width spaces and joiners, U+FEFF: what pages put between characters, taking no room.
bool isFormat(QChar c)
{
    // None comes before the soft hyphen: most units need no look into the tables.
    return c.unicode() >= 0xAD && c.category() == QChar::Other_Format;
}

// Blanks, line breaks and invisible format characters.
bool isBlank(QChar c)
{
    return c.isSpace() || isFormat(c);
}

// The end of the answer blank that opens at `at` (one past its ")"), or -1 when none opens there.
qsizetype blankEnd(QStringView text, qsizetype at)
{
    if (text[at] != u'(')
        return -1;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        if (text[i] == u')')
            return i + 1;
        if (!isBlank(text[i]))
            return -1;
    }
    return -1;
}

// Whether the piece stands in the text from `at` on.
bool holdsAt(QStringView text, qsizetype at, QStringView piece)
{
    qsizetype j = at;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        while (j < text.size() && isFormat(text[j]))
            ++j;
        if (piece[i] == u'(' && i + 1 < piece.size() && piece[i + 1] == u')') {
            const qsizetype end = j < text.size() ? blankEnd(text, j) : -1;
            if (end < 0)
                return false;
            j = end;
            ++i;
            continue;
        }
        if (j >= text.size() || text[j] != piece[i])
            return false;
        ++j;
    }
    return true;
}

} // namespace

bool AnswerBlanks::holds(QStringView folded, QStringView piece)
{
    if (piece.isEmpty())
        return true;
    for (qsizetype at = folded.indexOf(piece.front()); at >= 0;
         at = folded.indexOf(piece.front(), at + 1)) {
        if (holdsAt(folded, at, piece))
            return true;
    }
    return false;
}

bool AnswerBlanks::holdsAny(QStringView folded)
{
    for (qsizetype at = folded.indexOf(u'('); at >= 0; at = folded.indexOf(u'(', at + 1)) {
        if (blankEnd(folded, at) >= 0)
            return true;
    }
    return false;
}

QString AnswerBlanks::uniform(QStringView folded)
{
    QString out;
    out.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size();) {
        const qsizetype end = blankEnd(folded, i);
        if (end < 0) {
            if (!isFormat(folded[i]))
                out += folded[i];
            ++i;
            continue;
        }
        out += u"()";
        i = end;
    }
    return out;
}
