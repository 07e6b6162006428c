#include "search/LineEndCheck.h"

GlyphCheck checkWithCrLfLines(GlyphCheck check, const QString &crLfText)
{
    if (!check)
        return {};
    return [check = std::move(check), crLfText](qsizetype at, char16_t drawn) {
        if (at < 0 || at >= crLfText.size() || crLfText[at] == u'\r')
            return false;
        qsizetype added = 0; // the CRs before `at` that the LF text did not have
        for (qsizetype k = 0; k < at; ++k)
            added += crLfText[k] == u'\r' && crLfText[k + 1] == u'\n';
        return check(at - added, drawn);
    };
}
