#pragma once

#include "base/GlyphCheck.h"

#include <QString>

// A picture's check (see GlyphCheck), made for its text with lines ending in LF, for the same
// text with CR LF line ends (`crLfText`), as the input box hands its text to the lookup: each
// place in crLfText is taken back to the text the check was made for. Empty for an empty check.
GlyphCheck checkWithCrLfLines(GlyphCheck check, const QString &crLfText);
