#pragma once

#include "platform/InkShape.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

// The Chinese faces of this machine, and the shape of a character drawn in each. A picture of
// an exam page is a page the browser drew with this machine's faces, so these are what its
// glyphs look like. Shapes are drawn once and kept; any thread may ask (the window's, an
// evaluation's), once a QGuiApplication exists.
class CjkFaces {
public:
    static CjkFaces &instance();

    int count() const { return int(m_families.size()); }
    const QList<QString> &families() const { return m_families; }
    // The character drawn in face `face` (0 to count() - 1).
    InkShape shape(int face, char16_t character);
    // How large the face draws an ideograph, in the pixels of shape()'s ink bounds: the larger
    // side of a full-sized one, as a line's median glyph is.
    double glyphSize(int face);
    // The character as a page draws it in face `face` at `pixels` pixels, enlarged `scale`
    // times as a picture is before it is read (PicturePreparation): small glyphs keep the
    // blur and the stroke widths they had on the screen.
    InkShape drawnAt(int face, char16_t character, int pixels, double scale);

private:
    CjkFaces();

    QList<QString> m_families;
    QMutex m_mutex;
    QHash<quint32, InkShape> m_shapes; // face << 16 | character
    QHash<quint64, InkShape> m_drawn;  // face, character, pixels and scale in tenths
};
