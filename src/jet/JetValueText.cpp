/*
 * Formats the bytes of Jet's numeric, date and GUID values as mdb-export prints them, without the
 * C library's locale. Integers and floats are read least significant byte first and printed with
 * QString::number or std::to_chars. Digits and toDigits turn Currency and Decimal bytes into
 * arrays of decimal digits, which are printed with a fixed number of places. dateTime splits a day
 * count into a Gregorian date by 400-, 100-, 4- and 1-year cycles.
 */
#include "jet/JetValueText.h"

#include <charconv>
#include <cstring>

namespace {

// Decimal digits, least significant first, as mdbtools' money.c keeps them (it took them
// from FreeTDS): adding byte after byte times 256^i, carrying as it goes.
template <std::size_t N>
struct Digits {
    // d[0] is the ones digit; after carry() each cell holds one decimal digit.
    unsigned char d[N] = {};

    void carry()
    {
        std::size_t j = 0;
        for (; j < N - 1; ++j) {
            if (d[j] > 9) {
                d[j + 1] += d[j] / 10;
                d[j] %= 10;
            }
        }
        // A carry out of the top digit is dropped, so values are kept modulo 10^N.
        if (d[j] > 9)
            d[j] %= 10;
    }
    // this += multiplier * num, num below 1000
    void addProduct(int num, const Digits &multiplier)
    {
        // `num` split into decimal digits: 256 gives {6, 5, 2}.
        const unsigned char number[3] = {static_cast<unsigned char>(num % 10),
                                         static_cast<unsigned char>((num / 10) % 10),
                                         static_cast<unsigned char>((num / 100) % 10)};
        for (std::size_t i = 0; i < N; ++i) {
            if (multiplier.d[i] == 0)
                continue;
            for (std::size_t j = 0; j < 3 && i + j < N; ++j) {
                if (number[j] == 0)
                    continue;
                // carry() runs after each multiplier digit, so a cell is below 10 before it gains
                // at most 9 * 9, and fits in a byte.
                d[i + j] += multiplier.d[i] * number[j];
            }
            carry();
        }
    }
    QString text(unsigned int scale, bool negative) const
    {
        std::size_t top = N;
        // Leading zeros go, but at least scale + 1 digits stay: with scale 4 and value 5, the
        // digits printed are 00005, shown as "0.0005".
        while (top > 0 && top - 1 > scale && !d[top - 1])
            --top;
        QString s;
        if (negative)
            s += u'-';
        if (top == 0) {
            s += u'0';
        } else {
            for (std::size_t i = top; i > 0; --i) {
                // The point comes before the digit d[scale - 1]; with scale 0 no point is printed.
                if (i == scale)
                    s += u'.';
                s += QChar(char16_t(u'0' + d[i - 1]));
            }
        }
        return s;
    }
};

// The little-endian bytes `bytes` (in the order given) as decimal digits.
template <std::size_t N, std::size_t B>
Digits<N> toDigits(const unsigned char (&bytes)[B])
{
    Digits<N> product;
    Digits<N> multiplier;
    multiplier.d[0] = 1;
    // product gains bytes[i] * 256^i, and the multiplier becomes 256^(i + 1). For example, {0x10,
    // 0x27} gives 16 + 39 * 256 = 10000.
    for (std::size_t i = 0; i < B; ++i) {
        product.addProduct(bytes[i], multiplier);
        Digits<N> next;
        next.addProduct(256, multiplier);
        multiplier = next;
    }
    return product;
}

QString printed(double value, int precision)
{
    char buffer[64];
    // General format with `precision` significant digits, as printf's %.Ng.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, precision);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

void twoDigits(QString &s, long long value)
{
    // strftime prints at least two digits; the values here are never negative.
    if (value < 10)
        s += u'0';
    s += QString::number(value);
}

const char kHex[] = "0123456789ABCDEF";

} // namespace

QString JetValueText::byteValue(const unsigned char *p)
{
    return QString::number(p[0]);
}

QString JetValueText::integer(const unsigned char *p)
{
    // The 16 bits read as a signed value: FF FF gives -1.
    return QString::number(qint16(quint16(p[0] | p[1] << 8)));
}

QString JetValueText::longInteger(const unsigned char *p)
{
    return QString::number(
        qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24));
}

QString JetValueText::single(const unsigned char *p)
{
    const quint32 bits =
        quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return printed(double(value), 8);
}

double JetValueText::readDouble(const unsigned char *p)
{
    quint64 bits = 0;
    // From byte 7 down, so byte 0 ends up lowest.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString JetValueText::doubleValue(const unsigned char *p)
{
    return printed(readDouble(p), 16);
}

QString JetValueText::currency(const unsigned char *p)
{
    unsigned char bytes[8];
    std::memcpy(bytes, p, sizeof bytes);
    // The top bit of the last byte is the sign.
    const bool negative = (bytes[7] & 0x80) != 0;
    if (negative) {
        // Two's complement: the magnitude is printed after the sign.
        for (unsigned char &b : bytes)
            b = static_cast<unsigned char>(~b);
        // Adds 1 with carry from the lowest byte. For -1 (all FF): inverted to all 00, then 01 00
        // …, printed "-0.0001".
        for (unsigned char &b : bytes) {
            ++b;
            if (b != 0)
                break;
        }
    }
    // 20 digits hold any 64-bit magnitude; 4 of them follow the point.
    return toDigits<20>(bytes).text(4, negative);
}

QString JetValueText::decimal(const unsigned char *p, int scale)
{
    // Four 32-bit words, the most significant first, each least significant byte first.
    unsigned char bytes[16];
    // bytes[0..3] come from p[13..16], the last word and least significant, and bytes[12..15] come
    // from p[1..4].
    for (int i = 0; i < 16; ++i)
        bytes[i] = p[1 + 12 - 4 * (i / 4) + i % 4];
    // 40 digits hold any 128-bit magnitude; the sign is the top bit of p[0].
    return toDigits<40>(bytes).text(static_cast<unsigned int>(scale), (p[0] & 0x80) != 0);
}

QString JetValueText::dateTime(double days)
{
    static const int noLeap[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
    static const int leap[] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
    long long hour = 0, minute = 0, second = 0, month = 0, mday = 0, year = 0;
    // Out of range, the zeros stay: month + 1 = 1, day 0, year 0.
    if (!(days < 0.0 || days > 1e6)) {
        long long day = static_cast<long long>(days);
        // The day's fraction becomes seconds, rounded to the nearest.
        const long long time = static_cast<long long>((days - double(day)) * 86400.0 + 0.5);
        hour = time / 3600;
        minute = (time / 60) % 60;
        second = time % 60;
        day += 693593; // days from 1/1/1 to 12/31/1899
        long long yr = 1;
        // Days = 0 gives day 693593: 4 cycles of 400 years make 1601, then 2 centuries give 1801,
        // then 24 four-year cycles give 1897, and 2 years give 1899 with day 363, which is
        // December 30.
        long long q = day / 146097;
        yr += 400 * q;
        day -= q * 146097;
        // Capped at 3 so the last day of a 400-year cycle stays in its last century; the same cap
        // at 729 does this for the leap day of a 4-year cycle.
        q = qMin(day / 36524, 3LL);
        yr += 100 * q;
        day -= q * 36524;
        q = day / 1461;
        yr += 4 * q;
        day -= q * 1461;
        q = qMin(day / 365, 3LL);
        yr += q;
        day -= q * 365;
        const int *cal = (yr % 4 == 0 && (yr % 100 != 0 || yr % 400 == 0)) ? leap : noLeap;
        for (month = 0; month < 12; ++month)
            if (day < cal[month + 1])
                break;
        year = yr - 1900;
        mday = day - cal[month] + 1;
    }
    QString s;
    s.reserve(17);
    twoDigits(s, month + 1);
    s += u'/';
    twoDigits(s, mday);
    s += u'/';
    // Keeps years before 1900 non-negative: 1899 is -1, printed 99.
    twoDigits(s, ((year % 100) + 100) % 100);
    s += u' ';
    twoDigits(s, hour);
    s += u':';
    twoDigits(s, minute);
    s += u':';
    twoDigits(s, second);
    return s;
}

QString JetValueText::guid(const unsigned char *p)
{
    // The first three groups are stored least significant byte first, so they are reversed (3 2 1
    // 0, 5 4, 7 6); the last 8 bytes keep their order.
    static const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    QString s;
    s.reserve(38);
    s += u'{';
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8) // libmdb's braces 4-2-2-8 form
            s += u'-';
        s += QChar(char16_t(kHex[p[order[i]] >> 4]));
        s += QChar(char16_t(kHex[p[order[i]] & 0x0F]));
    }
    s += u'}';
    return s;
}
