/*
 * Cuts the searched fragment from the input box text, reporting its start in inputText.
 */
#include "search/LookupFragment.h"

QString lookupFragment(const QString &inputText, qsizetype *start)
{
    QStringView text(inputText);
    const qsizetype dropped = text.startsWith(u'\u3001') ? 1 : 0;
    text = text.mid(dropped);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    // Shifted back past the dropped mark: for "、 ab", begin is 1 and start becomes 2.
    if (start)
        *start = dropped + begin;
    return text.mid(begin, end - begin).toString();
}
