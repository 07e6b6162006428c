#include "search/PastedLookup.h"

#include "search/HtmlVisibleText.h"
#include "search/LookupFragment.h"

#include <QList>

namespace {

bool isIdeograph(char32_t c)
{
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Characters that take no room on the page, which copying keeps.
bool isInvisibleFormat(char32_t c)
{
    return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || c == 0xFEFF || c == 0xFFA0;
}

LookupResult lookUpText(const QuestionTable &table, const QString &text, PasteSource source,
                        const GlyphCheck &check = {})
{
    if (text.size() > QuestionLookup::longestInput(table))
        return {};
    qsizetype start = 0;
    const QString fragment = lookupFragment(text, &start);
    // The lookup asks about its fragment's characters; the check knows the whole text's.
    GlyphCheck shifted;
    if (check)
        shifted = [check, start](qsizetype at, char16_t drawn) { return check(at + start, drawn); };
    return QuestionLookup::run(table, fragment, source, shifted);
}

} // namespace

bool PastedLookup::hasCharactersBetweenIdeographs(QStringView text)
{
    // The last ideograph seen, and whether invisible characters followed it since.
    bool afterIdeograph = false;
    bool invisibleSince = false;
    for (const char32_t c : text.toUcs4()) {
        if (isIdeograph(c)) {
            if (afterIdeograph && invisibleSince)
                return true;
            afterIdeograph = true;
            invisibleSince = false;
        } else if (isInvisibleFormat(c)) {
            invisibleSince = afterIdeograph;
        } else {
            afterIdeograph = false;
        }
    }
    return false;
}

LookupResult PastedLookup::run(const QuestionTable &table, const QString &inputText,
                               const QString &html, PasteSource source, const GlyphCheck &check)
{
    // Far longer than any question: not a copy of one, whatever it holds.
    if (inputText.size() > QuestionLookup::longestInput(table))
        return {};
    LookupResult result = lookUpText(table, inputText, source, check);
    if (result.found())
        return result;
    bool hidden = hasCharactersBetweenIdeographs(inputText);
    if (!html.isEmpty()) {
        const HtmlVisibleText page = HtmlVisibleText::read(html);
        const bool noPlainText = lookupFragment(inputText).isEmpty();
        if (page.hiddenRuns() > 0 || noPlainText) {
            QString shown = page.text();
            shown.replace(u'\n', QStringLiteral("\r\n"));
            // What a page shows is text as typed, whatever the paste's own source.
            LookupResult onPage = lookUpText(table, shown, PasteSource::Typed);
            if (onPage.found()) {
                onPage.fromPageText = page.hiddenRuns() > 0;
                return onPage;
            }
        }
        hidden = hidden || page.hiddenRuns() > 0;
    }
    result.copyHidesText = hidden;
    return result;
}
