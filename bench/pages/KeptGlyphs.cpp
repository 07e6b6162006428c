/*
 * Turns a reading's symbols into JSON arrays of [text, x, y, width, height] and back, and writes a
 * readings file. fromJson also remakes the picture prepared for `way`, since the kept boxes lie in
 * its pixels.
 */
#include "KeptGlyphs.h"

#include "platform/TesseractRecognizer.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonValue>

QJsonArray KeptGlyphs::toJson(const QList<ReadGlyph> &symbols)
{
    QJsonArray kept;
    for (const ReadGlyph &s : symbols)
        kept.append(QJsonArray{s.text, s.box.x(), s.box.y(), s.box.width(), s.box.height()});
    return kept;
}

ReadGlyphs KeptGlyphs::fromJson(const QJsonArray &symbols, const QImage &picture, int way)
{
    ReadGlyphs glyphs;
    for (const QJsonValue &v : symbols) {
        const QJsonArray s = v.toArray();
        glyphs.symbols.append(
            {s[0].toString(), QRect(s[1].toInt(), s[2].toInt(), s[3].toInt(), s[4].toInt())});
    }
    // prepared and scale are set only when symbols were kept. Example: a 400-pixel-wide picture
    // prepared 800 wide gives scale 2.0.
    if (!glyphs.isEmpty()) {
        glyphs.prepared = TesseractRecognizer::prepared(picture, way);
        glyphs.scale = double(glyphs.prepared.width()) / double(picture.width());
    }
    return glyphs;
}

void KeptGlyphs::write(const QString &path, const QJsonObject &kept)
{
    QFile file(path);
    // Truncate drops any tail left by a longer earlier file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QJsonDocument(kept).toJson(QJsonDocument::Compact));
}
