#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// One symbol as the recogniser read it: its text (mostly one character) and where it stands in
// the picture the recogniser was given.
struct ReadGlyph {
    QString text;
    QRect box;
};

// What one reading read, symbol by symbol, with the picture as the recogniser saw it (grey,
// enlarged, marks painted over), so that a caller can look again at what was drawn where a
// character was read.
struct ReadGlyphs {
    QImage prepared;
    QList<ReadGlyph> symbols;
    // How many times larger `prepared` is than the picture as it was given (0: not known). The
    // page's glyphs were drawn that many times smaller, at the size a comparison draws them.
    double scale = 0;
    bool isEmpty() const { return symbols.isEmpty(); }
};
