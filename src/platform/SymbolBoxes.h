#pragma once

#include "platform/ReadGlyphs.h"

#include <QList>
#include <QRect>

class QImage;

// Where the symbols of one line of text stand. The engine's own box of a Chinese character
// comes from where its network emitted the character, often half a character off and as wide
// as a third or one and a half of it; the glyphs themselves stand apart, as runs of inked
// columns. The line's runs are grouped, in order, one group for each symbol, so that an
// ideograph's group is about as wide as the line is high (a CJK glyph is square) and the groups
// split at the widest gaps.
namespace SymbolBoxes {

// `symbols` read in reading order on the line whose ink lies in `line` of the grey picture
// (dark ink on light paper); their boxes are replaced by the boxes of their glyphs. A line whose
// runs cannot be grouped so (glyphs that touch, fewer runs than symbols) keeps none: each box
// is then empty, since a box on the wrong glyph is worse than none.
void fit(const QImage &grey, const QRect &line, QList<ReadGlyph> &symbols);

} // namespace SymbolBoxes
