#pragma once

#include "platform/ReadGlyphs.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QImage;

// The symbols of a reading as the evaluation tools keep them in their readings files, so that a
// change to the lookup or to the glyph comparison is measured without reading every picture
// again: each symbol as [text, x, y, width, height].
namespace KeptGlyphs {

QJsonArray toJson(const QList<ReadGlyph> &symbols);
// The glyphs again: the symbols kept, and the picture prepared as the engine had it for `way`
// (the boxes lie in its pixels). Empty when nothing was kept.
ReadGlyphs fromJson(const QJsonArray &symbols, const QImage &picture, int way);
// Writes a readings file whole, or stops the tool when it cannot.
void write(const QString &path, const QJsonObject &kept);

} // namespace KeptGlyphs
