#pragma once

#include "base/GlyphCheck.h"
#include "platform/ReadGlyphs.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

// The characters of a text read from a picture, each where the recogniser read it, and whether
// the picture draws a given character there rather than the one read. A recogniser misreads a
// character it has seen too rarely (储罐区 read as 储缸区); the text alone cannot tell such a
// misread from a question that really differs in that character, but the glyph itself can: it
// looks like the character the bank has and unlike the one read.
class DrawnCharacters {
public:
    // How a glyph compares with a character drawn in the nearest of the machine's faces.
    struct Likeness {
        // The share of ink of either without ink of the other near it (InkShape), 0 to 1.
        double shape = 1.0;
        // How much the ink's width or height differs, in parts of the line's glyph size.
        double size = 1.0;
    };

    // `text` is the reading as the lookup gets it: tidied (blanks dropped, labels repaired),
    // lines separated by LF or CR LF.
    DrawnCharacters(ReadGlyphs glyphs, const QString &text);

    // Whether the picture draws `drawn` at the text's character `at`, clearly rather than the
    // character read there. False where `at` has no box of its own (a character the tidying
    // wrote, or one the recogniser read as part of a longer symbol), for any but Chinese
    // characters, and on a line whose face and size its glyphs do not tell (or of a picture
    // whose scale is not known).
    bool shows(qsizetype at, char16_t drawn) const;
    // Why shows() is false: the conditions that failed (empty when it is true), for measuring.
    QStringList refusal(qsizetype at, char16_t drawn) const;
    // Where the text's character `at` was read, in the picture the recogniser saw; empty where
    // it has no box of its own.
    QRect boxOf(qsizetype at) const { return m_boxes.value(at); }
    // The glyph at `at` against `character` drawn large in the nearest of the machine's faces;
    // far apart where there is no glyph to compare.
    Likeness likeness(qsizetype at, char16_t character) const;
    // The same against `character` drawn in the face and at the size the glyphs of its line
    // were drawn in (the size on the screen, enlarged as the picture was); far apart where the
    // line does not tell them or the glyphs' scale is not known.
    Likeness likenessAsDrawn(qsizetype at, char16_t character) const;
    // Whether a Chinese character next to `at` on its line looks like what was read there: the
    // boxes around `at` stand on their own glyphs, not one glyph on.
    bool neighbourAgrees(qsizetype at) const;

    // The question a lookup asks of the picture, answered by `drawn`; an empty check without it.
    static GlyphCheck checkFor(std::shared_ptr<const DrawnCharacters> drawn);

private:
    // The face and size a line was drawn in, as far as its glyphs tell; face -1 where they do
    // not tell it.
    struct Drawing {
        int face = -1;
        int pixels = 0;
    };

    void align(const QList<ReadGlyph> &symbols);
    Drawing drawingOf(int line) const;
    Drawing identify(int line) const;
    // Each symbol's line, and the size of that line's glyphs.
    void measureLines(const QList<ReadGlyph> &symbols, QList<double> &sizes,
                      QList<int> &lines) const;

    QImage m_prepared;
    QString m_text;
    QList<QRect> m_boxes;  // one for each character of m_text, empty where it has none
    QList<double> m_sizes; // the glyph size of each character's line: its ideographs' median
    QList<int> m_lines;    // the line of each character's symbol, -1 where it has none
    double m_scale = 0;
    mutable QMutex m_mutex; // guards m_drawings: the check may be asked from any thread
    mutable QHash<int, Drawing> m_drawings;
};
