#include "platform/CjkFaces.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QMutexLocker>
#include <QPainter>

#include <algorithm>
#include <iterator>

namespace {

// The faces pages are drawn in, where the machine has them: the browsers' defaults for Chinese
// text on Windows and on Linux distributions, sans and serif. A few suffice; every face more
// is another drawing of each character to compare.
const char *const kKnownFamilies[] = {
    "Microsoft YaHei",
    "SimSun",
    "DengXian",
    "SimHei",
    "Noto Sans CJK SC",
    "Noto Serif CJK SC",
    "WenQuanYi Micro Hei",
    "AR PL UMing CN",
    "Source Han Sans SC",
    "Source Han Serif SC",
};
constexpr int kMostFaces = 6;

} // namespace

CjkFaces &CjkFaces::instance()
{
    static CjkFaces faces;
    return faces;
}

CjkFaces::CjkFaces()
{
    const QStringList available = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const char *family : kKnownFamilies) {
        if (available.contains(QLatin1String(family)) && m_families.size() < kMostFaces)
            m_families << QLatin1String(family);
    }
    // A machine with none of those: whatever Chinese faces it has, a few of them.
    for (const QString &family : available) {
        if (m_families.size() >= 3)
            break;
        if (!m_families.contains(family))
            m_families << family;
    }
}

InkShape CjkFaces::shape(int face, char16_t character)
{
    const quint32 key = quint32(face) << 16 | character;
    QMutexLocker lock(&m_mutex);
    const auto found = m_shapes.constFind(key);
    if (found != m_shapes.constEnd())
        return *found;
    QFont font(m_families.value(face));
    // The face itself, never a fallback for a character it lacks.
    font.setStyleStrategy(QFont::NoFontMerging);
    const InkShape drawn = InkShape::ofCharacter(font, character);
    m_shapes.insert(key, drawn);
    return drawn;
}

double CjkFaces::glyphSize(int face)
{
    // Characters that fill their square in every face, as most of a line's characters do.
    double sizes[] = {0, 0, 0};
    const char16_t full[] = {u'国', u'量', u'题'};
    for (int i = 0; i < 3; ++i) {
        const QRect ink = shape(face, full[i]).inkBounds();
        sizes[i] = std::max(ink.width(), ink.height());
    }
    std::sort(std::begin(sizes), std::end(sizes));
    return sizes[1];
}

InkShape CjkFaces::drawnAt(int face, char16_t character, int pixels, double scale)
{
    const int tenths = qRound(scale * 10);
    const quint64 key =
        quint64(face) << 48 | quint64(character) << 32 | quint64(pixels) << 16 | quint64(tenths);
    QMutexLocker lock(&m_mutex);
    const auto found = m_drawn.constFind(key);
    if (found != m_drawn.constEnd())
        return *found;
    // Kept shapes of every size a long session met are few kilobytes each; a bound all the same.
    if (m_drawn.size() > 100'000)
        m_drawn.clear();
    QFont font(m_families.value(face));
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setPixelSize(pixels);
    QImage image(pixels * 2, pixels * 2, QImage::Format_Grayscale8);
    image.fill(255);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, QString(QChar(character)));
    }
    const QImage enlarged = tenths > 10
                                ? image.scaled(qRound(image.width() * tenths / 10.0),
                                               qRound(image.height() * tenths / 10.0),
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                : image;
    const InkShape drawn = InkShape::fromGrey(enlarged, enlarged.rect());
    m_drawn.insert(key, drawn);
    return drawn;
}
