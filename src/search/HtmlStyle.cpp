#include "search/HtmlStyle.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A font smaller than this shows no readable character.
constexpr double kSmallestReadablePx = 4;
// A box moved this far left or up, or its text indented this far, is off any screen.
constexpr double kOffScreenPx = -500;
// Colours this close to the background (per channel) cannot be told from it.
constexpr int kIndistinctChannel = 12;
// Below this opacity (or alpha) nothing can be seen.
constexpr double kClearAlpha = 0.05;

QString lowered(QStringView text)
{
    return text.trimmed().toString().toLower();
}

std::optional<double> number(QStringView text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A length in pixels: px, pt, em and % (against the inherited font size), rem (against the
// browsers' 16 px); a bare number is taken as pixels (0 is the usual one).
std::optional<double> lengthPx(QStringView text, double fontPx)
{
    text = text.trimmed();
    struct Unit {
        QStringView name;
        double px;
    };
    const Unit units[] = {
        {u"rem", 16}, {u"px", 1}, {u"pt", 4.0 / 3}, {u"em", fontPx}, {u"%", fontPx / 100}};
    for (const Unit &unit : units) {
        if (!text.endsWith(unit.name))
            continue;
        const std::optional<double> value = number(text.chopped(unit.name.size()));
        return value ? std::optional(*value * unit.px) : std::nullopt;
    }
    return number(text);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

std::optional<int> channel(QStringView text, int full)
{
    text = text.trimmed();
    const bool percent = text.endsWith(u'%');
    const std::optional<double> value = number(percent ? text.chopped(1) : text);
    if (!value)
        return std::nullopt;
    const double scaled = percent ? *value * full / 100 : *value;
    return int(std::lround(std::clamp(scaled, 0.0, double(full))));
}

// A CSS colour as 0xAARRGGBB: #rgb, #rgba, #rrggbb, #rrggbbaa, rgb()/rgba() with commas or
// blanks and a slash, transparent and the few names that pages use to hide text.
std::optional<quint32> colour(QStringView raw)
{
    const QString text = lowered(raw).remove(QStringLiteral("!important")).trimmed();
    if (text == u"transparent")
        return 0x00000000u;
    if (text == u"white")
        return 0xFFFFFFFFu;
    if (text == u"black")
        return 0xFF000000u;
    if (text.startsWith(u'#')) {
        QList<int> digits;
        for (const QChar c : QStringView(text).mid(1)) {
            if (hexDigit(c) < 0)
                return std::nullopt;
            digits.append(hexDigit(c));
        }
        QList<int> channels;
        if (digits.size() == 3 || digits.size() == 4) {
            for (int d : digits)
                channels.append(d * 17);
        } else if (digits.size() == 6 || digits.size() == 8) {
            for (qsizetype i = 0; i < digits.size(); i += 2)
                channels.append(digits[i] * 16 + digits[i + 1]);
        } else {
            return std::nullopt;
        }
        if (channels.size() == 3)
            channels.append(255);
        return quint32(channels[3]) << 24 | quint32(channels[0]) << 16 | quint32(channels[1]) << 8 |
               quint32(channels[2]);
    }
    if (!(text.startsWith(u"rgb(") || text.startsWith(u"rgba(")) || !text.endsWith(u')'))
        return std::nullopt;
    QString inside = text.mid(text.indexOf(u'(') + 1).chopped(1);
    inside.replace(u'/', u' ').replace(u',', u' ');
    const QStringList parts = inside.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    quint32 argb = 0;
    for (int i = 0; i < 3; ++i) {
        const std::optional<int> c = channel(parts[i], 255);
        if (!c)
            return std::nullopt;
        argb = argb << 8 | quint32(*c);
    }
    int alpha = 255;
    if (parts.size() == 4) {
        const bool percent = parts[3].endsWith(u'%');
        const std::optional<double> a =
            number(percent ? QStringView(parts[3]).chopped(1) : QStringView(parts[3]));
        if (!a)
            return std::nullopt;
        alpha = int(std::lround(std::clamp(percent ? *a / 100 : *a, 0.0, 1.0) * 255));
    }
    return quint32(alpha) << 24 | argb;
}

bool indistinct(quint32 a, quint32 b)
{
    for (int shift : {16, 8, 0}) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (std::abs(d) > kIndistinctChannel)
            return false;
    }
    return true;
}

bool clear(quint32 argb)
{
    return (argb >> 24) < kClearAlpha * 255;
}

} // namespace

void HtmlStyle::apply(QStringView declarations)
{
    for (QStringView declaration : declarations.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon > 0)
            applyOne(declaration.left(colon).trimmed(), declaration.mid(colon + 1).trimmed());
    }
    // A box's parts may come in any order: judge it once all are known.
    if ((m_clipped && m_zeroExtent) || (m_positioned && m_offScreen))
        m_gone = true;
}

void HtmlStyle::enterChild()
{
    // Position, overflow and size belong to the element's own box, not to its children's.
    m_positioned = m_clipped = m_zeroExtent = m_offScreen = false;
}

void HtmlStyle::applyOne(QStringView rawProperty, QStringView rawValue)
{
    const QString property = lowered(rawProperty);
    const QString value = lowered(rawValue).remove(QStringLiteral("!important")).trimmed();
    if (property == u"display") {
        m_gone = m_gone || value == u"none";
    } else if (property == u"visibility") {
        m_invisible = value == u"hidden" || value == u"collapse";
    } else if (property == u"opacity") {
        const std::optional<double> opacity = number(value);
        m_gone = m_gone || (opacity && *opacity < kClearAlpha);
    } else if (property == u"font-size") {
        if (const std::optional<double> px = lengthPx(value, m_fontPx))
            m_fontPx = *px;
    } else if (property == u"color" || property == u"-webkit-text-fill-color") {
        if (const std::optional<quint32> c = colour(value)) {
            m_colour = *c;
            m_colourSet = true;
        }
    } else if (property == u"background-color" || property == u"background") {
        // The shorthand's colour, when it is the first of its parts (as browsers write it).
        const QString first = property == u"background" ? value.section(u' ', 0, 0) : value;
        if (const std::optional<quint32> c = colour(first); c && !clear(*c))
            m_background = *c;
    } else if (property == u"position") {
        m_positioned = value == u"absolute" || value == u"fixed";
    } else if (property == u"left" || property == u"top" || property == u"right") {
        const std::optional<double> px = lengthPx(value, m_fontPx);
        m_offScreen = m_offScreen || (px && *px <= kOffScreenPx);
    } else if (property == u"text-indent" || property == u"margin-left" ||
               property == u"margin-top") {
        const std::optional<double> px = lengthPx(value, m_fontPx);
        m_gone = m_gone || (px && *px <= kOffScreenPx);
    } else if (property == u"overflow" || property == u"overflow-x" || property == u"overflow-y") {
        m_clipped = m_clipped || value == u"hidden" || value == u"clip";
    } else if (property == u"width" || property == u"height" || property == u"max-width" ||
               property == u"max-height") {
        const std::optional<double> px = lengthPx(value, m_fontPx);
        m_zeroExtent = m_zeroExtent || (px && *px < 1);
    } else if (property == u"transform") {
        m_gone = m_gone || value.contains(QStringLiteral("scale(0)")) ||
                 value.contains(QStringLiteral("scale(0,")) ||
                 value.contains(QStringLiteral("scale(0 "));
    } else if (property == u"clip") {
        QString zeroes = value;
        zeroes.remove(QStringLiteral("px")).remove(u',').remove(u' ');
        m_gone = m_gone || (m_positioned && zeroes == u"rect(0000)");
    }
}

bool HtmlStyle::hidesText() const
{
    if (m_gone || m_invisible || m_fontPx < kSmallestReadablePx)
        return true;
    return m_colourSet && (clear(m_colour) || indistinct(m_colour, m_background));
}
