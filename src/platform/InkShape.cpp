#include "platform/InkShape.h"

#include "platform/PicturePreparation.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <bit>

namespace {

constexpr std::uint64_t kRowMask = (std::uint64_t(1) << InkShape::kSide) - 1;
// The ink fills this much of the cell, leaving room for the one-pixel tolerance at its edges.
constexpr int kFilled = InkShape::kSide - 4;
// Characters are drawn this large before they are scaled down to the cell, as the picture's
// glyphs, enlarged for the recogniser, are scaled up or down to it.
constexpr int kDrawnPixels = 96;

} // namespace

InkShape InkShape::fromGrey(const QImage &grey, const QRect &region)
{
    const QRect inside = region.intersected(grey.rect());
    if (inside.isEmpty())
        return {};
    // The threshold is measured with some paper around the glyph: the box of a thin stroke (一)
    // holds next to nothing but ink.
    const int margin = std::max(2, std::max(inside.width(), inside.height()) / 4);
    const QImage part = grey.copy(inside.adjusted(-margin, -margin, margin, margin) & grey.rect());
    const int cut = PicturePreparation::threshold(part);
    return fromDark(grey, inside, cut);
}

InkShape InkShape::ofCharacter(const QFont &font, char16_t character)
{
    QImage image(kDrawnPixels * 2, kDrawnPixels * 2, QImage::Format_Grayscale8);
    image.fill(255);
    QFont sized(font);
    sized.setPixelSize(kDrawnPixels);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(sized);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(QChar(character)));
    painter.end();
    return fromDark(image, image.rect(), 128);
}

InkShape InkShape::fromDark(const QImage &grey, const QRect &region, int cut)
{
    InkShape shape;
    int left = region.right() + 1, right = region.left() - 1;
    int top = region.bottom() + 1, bottom = region.top() - 1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = region.left(); x <= region.right(); ++x) {
            if (row[x] >= cut)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (left > right)
        return shape;
    shape.m_bounds = QRect(QPoint(left, top), QPoint(right, bottom));
    const QRect ink = shape.m_bounds;
    // The whole ink scaled by one factor: a flat character stays flat (一, 四), a narrow one
    // narrow.
    const double scale = double(kFilled) / double(std::max(ink.width(), ink.height()));
    const int w = std::max(1, int(ink.width() * scale + 0.5));
    const int h = std::max(1, int(ink.height() * scale + 0.5));
    const QImage scaled =
        grey.copy(ink).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int x0 = (kSide - w) / 2, y0 = (kSide - h) / 2;
    for (int y = 0; y < h; ++y) {
        const uchar *row = scaled.constScanLine(y);
        std::uint64_t bits = 0;
        for (int x = 0; x < w; ++x) {
            if (row[x] < cut)
                bits |= std::uint64_t(1) << (x0 + x);
        }
        shape.m_ink[y0 + y] = bits & kRowMask;
        shape.m_inkPixels += std::popcount(shape.m_ink[y0 + y]);
    }
    for (int y = 0; y < kSide; ++y) {
        std::uint64_t grown = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            if (y + dy < 0 || y + dy >= kSide)
                continue;
            const std::uint64_t row = shape.m_ink[y + dy];
            grown |= row | (row << 1) | (row >> 1);
        }
        shape.m_grown[y] = grown & kRowMask;
    }
    return shape;
}

double InkShape::distanceTo(const InkShape &other) const
{
    int apart = 0;
    for (int y = 0; y < kSide; ++y) {
        apart += std::popcount(m_ink[y] & ~other.m_grown[y]);
        apart += std::popcount(other.m_ink[y] & ~m_grown[y]);
    }
    return double(apart) / double(m_inkPixels + other.m_inkPixels + 1);
}
