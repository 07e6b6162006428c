#include "search/AnswerBlanks.h"

namespace {

// Blanks, line breaks and the zero-width characters pages put between characters.
bool isBlank(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Format;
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

} // namespace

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
            out += folded[i++];
            continue;
        }
        out += u"()";
        i = end;
    }
    return out;
}
