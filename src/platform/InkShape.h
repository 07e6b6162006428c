#pragma once

#include <QRect>

#include <array>
#include <cstdint>

class QFont;
class QImage;

// The ink of one character as a 48 x 48 bitmap, scaled so that its ink fills the cell's longer
// side and centred, and how far another such bitmap is from it. A glyph cut from a picture and
// the same character drawn in the face the page used come out nearly alike however large either
// was drawn; two drawings are close when nearly every ink pixel of each lies within one pixel of
// the other's ink, so a misread character (售 read where 舍 is drawn) is far from what was read.
class InkShape {
public:
    static constexpr int kSide = 48;

    InkShape() = default;
    // The dark ink of `region` of a grey picture of dark text on light paper.
    static InkShape fromGrey(const QImage &grey, const QRect &region);
    // The character drawn in `font`.
    static InkShape ofCharacter(const QFont &font, char16_t character);

    // The share of ink pixels, of both bitmaps together, that have no ink of the other within
    // one pixel: 0 for the same drawing, near 1 for unrelated ones.
    double distanceTo(const InkShape &other) const;
    bool isBlank() const { return m_inkPixels == 0; }
    // The ink's bounds before scaling, in the pixels it was found in.
    QRect inkBounds() const { return m_bounds; }

private:
    using Rows = std::array<std::uint64_t, kSide>;
    // From a grey picture whose ink is darker than `cut`.
    static InkShape fromDark(const QImage &grey, const QRect &region, int cut);

    Rows m_ink{};
    Rows m_grown{}; // the ink widened by one pixel in every direction
    int m_inkPixels = 0;
    QRect m_bounds;
};
