#include "search/BankOptions.h"

namespace {

// The blanks of the cut: ASCII ones only, as a regular expression's \s without Unicode
// properties (a full-width blank inside an option is trimmed off its ends, not cut at).
bool isBlank(char16_t u)
{
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool isSeparator(char16_t u)
{
    return u == u';' || u == u'；' || u == u'|' || u == u'\n' || u == u'\r' || u == u'\t' ||
           u == u'"' || u == u',';
}

bool isMarkLetter(char16_t u)
{
    return (u >= u'A' && u <= u'H') || (u >= u'a' && u <= u'h');
}

bool isMarkEnd(char16_t u)
{
    return u == u'.' || u == u'．' || u == u'、' || u == u':' || u == u'：' || u == u')' ||
           u == u'）';
}

bool mayPrecedeMark(char16_t u)
{
    return isBlank(u) || u == u',' || u == u'，' || u == u';' || u == u'；';
}

// How long the cut between two options is that starts at `at`, 0 when none does: a separator
// (";", "；", "|", a line break, a tab, a quote, ","), a run of two blanks or more, or the letter
// mark in front of an option ("A :", "B．", "C）") where a blank, a comma, a semicolon or the
// start comes before the letter.
qsizetype cutAt(QStringView text, qsizetype at)
{
    const char16_t u = text[at].unicode();
    if (isSeparator(u))
        return 1;
    if (isBlank(u)) {
        qsizetype end = at;
        while (end < text.size() && isBlank(text[end].unicode()))
            ++end;
        return end - at >= 2 ? end - at : 0;
    }
    if (!isMarkLetter(u) || (at > 0 && !mayPrecedeMark(text[at - 1].unicode())))
        return 0;
    qsizetype end = at + 1;
    while (end < text.size() && isBlank(text[end].unicode()))
        ++end;
    return end < text.size() && isMarkEnd(text[end].unicode()) ? end + 1 - at : 0;
}

} // namespace

QStringList bankOptionTexts(QStringView options)
{
    // Cut by hand rather than by a regular expression: the lookup cuts the options of every
    // question it weighs against a paste, a hundred or more for some blocks.
    QStringList texts;
    qsizetype from = 0;
    const auto take = [&](qsizetype to) {
        const QStringView text = options.mid(from, to - from).trimmed();
        if (!text.isEmpty())
            texts.append(text.toString());
    };
    for (qsizetype at = 0; at < options.size();) {
        if (const qsizetype cut = cutAt(options, at)) {
            take(at);
            at += cut;
            from = at;
        } else {
            ++at;
        }
    }
    take(options.size());
    return texts;
}
