#pragma once

#include <QString>

// Values of the number, date and identifier types as mdb-export prints them (mdbtools 1.0.0 in
// the C locale), made here without the C library's locale: the same text on every platform
// and whatever the user's locale. Each reads its value's bytes from `p`.
namespace JetValueText {

QString byteValue(const unsigned char *p);    // Byte: 0..255
QString integer(const unsigned char *p);      // Integer: 16 bits
QString longInteger(const unsigned char *p);  // Long Integer: 32 bits
QString single(const unsigned char *p);       // Single: printf's %.8g
QString doubleValue(const unsigned char *p);  // Double: printf's %.16g
QString currency(const unsigned char *p);     // Currency: 64 bits, four decimals
// Decimal: a sign byte, then 16 bytes of magnitude; the point goes `scale` digits from the end.
QString decimal(const unsigned char *p, int scale);
// Date/Time: days since 1899-12-30 as a double, printed "%x %X": MM/DD/YY HH:MM:SS. A day
// before the first or after day 1,000,000 prints as libmdb's empty date, 01/00/00 00:00:00.
QString dateTime(double days);
QString guid(const unsigned char *p);         // Replication ID: {8-4-4-16 hex digits}

double readDouble(const unsigned char *p);

} // namespace JetValueText
