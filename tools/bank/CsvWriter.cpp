/*
 * Builds CSV lines as UTF-8 bytes, appending to a caller's line. appendText encodes UTF-16 units
 * straight into the buffer, doubling quotes only for quoted fields. NULL adds nothing, which
 * CsvParser reads back as an empty unquoted field, that is nullopt. Text already in UTF-8 and
 * binary values are copied as bytes, with quotes doubled inside the surrounding quotes.
 */
#include "CsvWriter.h"

namespace {

// Appends `text` as UTF-8, with each double quote doubled when `doubleQuotes`; an unpaired
// surrogate becomes '?', as QString::toUtf8 makes it. Straight into the line: a dump prints
// millions of values.
void appendText(QByteArray &line, QStringView text, bool doubleQuotes)
{
    const qsizetype start = line.size();
    // A surrogate pair takes four bytes for two units, within the bound.
    line.resize(start + 3 * text.size()); // three bytes a unit at most, a doubled quote two
    char *out = line.data() + start;
    const char16_t *in = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i];
        if (u < 0x80) {
            if (doubleQuotes && u == u'"')
                *out++ = '"';
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            // For U+1F600 this gives F0 9F 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, in[++i]);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            *out++ = '?';
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    // The buffer is cut back from the worst-case size to the bytes written.
    line.resize(out - line.constData());
}

} // namespace

QByteArray CsvWriter::header(const QStringList &names)
{
    // Names are joined bare with commas and ended by LF.
    return names.join(u',').toUtf8() + '\n';
}

void CsvWriter::appendField(QByteArray &line, const std::optional<QString> &value, bool quoted)
{
    if (!value)
        return;
    if (!quoted) {
        appendText(line, *value, false);
        return;
    }
    line += '"';
    appendText(line, *value, true);
    line += '"';
}

void CsvWriter::appendUtf8(QByteArray &line, const QByteArray &utf8, bool quoted)
{
    if (!quoted) {
        line += utf8;
        return;
    }
    appendBytes(line, utf8);
}

void CsvWriter::appendBytes(QByteArray &line, const QByteArray &bytes)
{
    line += '"';
    // The argument is const, so its quotes are doubled in a copy.
    line += QByteArray(bytes).replace('"', "\"\"");
    line += '"';
}
