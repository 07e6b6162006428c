#pragma once

#include "search/PastedText.h"
#include "search/QuestionLookup.h"

#include <QString>

class QuestionTable;

// The lookup of a paste that may have come with the page's HTML (the text/html a browser puts on
// the clipboard beside the plain text). The plain text is looked up as always; only when it finds
// nothing and the page hid characters in the copy (see HtmlVisibleText) is the text the page
// shows looked up in its place, and a row found so is marked fromPageText. When nothing is found
// and the paste bears the marks of a page that spoils copying (hidden runs in its HTML, or
// invisible format characters between ideographs in its text), the result says so
// (copyHidesText): a picture of the page is then the way to the question.
namespace PastedLookup {

// inputText: the whole text of the input box, lines separated by CR LF. html: empty when the
// paste came without it, or the box's text was typed or edited since. Without plain text (the
// bank tool given only a saved HTML flavour), the page's text is looked up whatever it hid.
// check: for a picture's text, the question the lookup may ask of the picture (see
// QuestionLookup), its indices into inputText; the page's text has no picture to ask.
LookupResult run(const QuestionTable &table, const QString &inputText, const QString &html,
                 PasteSource source = PasteSource::Typed, const GlyphCheck &check = {});
// Whether text holds a zero-width or other invisible format character between two ideographs,
// which no one types and pages insert to spoil copying.
bool hasCharactersBetweenIdeographs(QStringView text);

} // namespace PastedLookup
