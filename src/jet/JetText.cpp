/*
 * Converts Jet 4 text bytes to QString and re-encodes text as libmdb hands it out.
 * decodeJetTextInto reads either the compressed form or plain UTF-16LE into a string the caller
 * owns, and decodeJetText wraps it. toLibmdbUtf8 produces UTF-8 with libmdb's cut-offs, and
 * decodeJetName chains the two with a 256-byte limit.
 */
#include "jet/JetText.h"

#include <QSysInfo>

#include <cstring>

void decodeJetTextInto(QString &text, const unsigned char *bytes, qsizetype length)
{
    // The FF FE prefix marks the compressed form.
    if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        // Compressed: single bytes stand for U+0001..U+00FF; a zero byte at a character
        // boundary switches between single-byte and two-byte runs.
        text.resize(length);
        // Sized to `length` characters first, since no byte yields more than one.
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        qsizetype n = 0;
        qsizetype i = 2;
        for (;;) {
            // Single-byte run, up to a zero byte.
            while (i < length && bytes[i] != 0)
                out[n++] = char16_t(bytes[i++]);
            // Steps over the zero; nothing left ends the text.
            if (++i >= length) // the zero that switches to two-byte units
                break;
            // Two-byte run; a unit whose low byte is zero ends it.
            while (i + 1 < length && bytes[i] != 0) {
                out[n++] = char16_t(bytes[i] | (bytes[i + 1] << 8));
                i += 2;
            }
            // A zero switches back; a lone trailing byte carries no character.
            if (i + 1 >= length)
                break;
            ++i;
        }
        // Shrinks to the characters written.
        text.resize(n);
        return;
    }
    // An odd trailing byte is dropped.
    text.resize(length / 2);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        if (length >= 2)
            std::memcpy(out, bytes, size_t(length / 2) * 2);
    } else {
        for (qsizetype i = 0; i < length / 2; ++i)
            out[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
}

QString decodeJetText(const unsigned char *bytes, qsizetype length)
{
    QString text;
    decodeJetTextInto(text, bytes, length);
    return text;
}

QByteArray toLibmdbUtf8(QStringView text, qsizetype maxBytes)
{
    QByteArray out;
    out.reserve(qMin(maxBytes, text.size() * 3));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Stops at U+0000, as a C string would.
        if (u == 0)
            break;
        // The width is known before writing, so a character that does not fit is left out whole.
        // With maxBytes 4, "aé中" gives "aé" (3 bytes), since 中 needs 3 more.
        const int width = c.isSurrogate() ? 1 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        if (out.size() + width > maxBytes)
            break;
        if (c.isSurrogate()) {
            // Each surrogate half becomes one '?'.
            out += '?';
        } else if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

QString decodeJetName(const unsigned char *bytes, qsizetype length)
{
    return QString::fromUtf8(toLibmdbUtf8(decodeJetText(bytes, length), 256));
}
