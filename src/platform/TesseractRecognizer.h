#pragma once

#include "platform/TextRecognizer.h"

#include <atomic>
#include <memory>

namespace tesseract {
class TessBaseAPI;
}
namespace PicturePreparation {
struct Way;
}

// Tesseract through its C++ API, with the Simplified Chinese model (which reads the Latin letters
// and digits of exam pages as well). The engine and its model, some 40 MB, are loaded by the
// first read(), so a program that never recognises anything pays nothing for it.
class TesseractRecognizer : public TextRecognizer {
public:
    TesseractRecognizer();
    ~TesseractRecognizer() override;

    QString read(const QImage &picture) override;
    int otherWays() const override;
    QString readOtherWay(const QImage &picture, int way) override;
    void setCancelled(bool cancelled) override { m_cancelled = cancelled; }
    QString readUntidied(const QImage &picture, int way) override;
    QString tidy(const QString &text) const override;
    ReadGlyphs lastGlyphs() const override { return m_lastGlyphs; }

    // The picture as readUntidied(picture, way) gives it to the engine, in whose pixels the
    // boxes of lastGlyphs() lie: for a caller that kept a reading's symbols and wants their
    // picture again without reading it anew. Null for a way that does not exist.
    static QImage prepared(const QImage &picture, int way);

    // A picture (or its enlargement) beyond this many pixels is shrunk to it first: a full-HD
    // screen enlarged for its text still fits. It bounds what the engine holds in memory and
    // the time of its layout analysis, which the deadline below cannot interrupt.
    static constexpr qint64 kMostPixels = 8'000'000;
    // How long one reading may take. A picture of a question is read in a second or two; noise
    // or a page of dashes kept the engine busy for many minutes.
    static constexpr int kDeadlineMs = 15000;

private:
    void load();
    QString readPrepared(const QImage &prepared);
    // The symbols of the last recognition, their boxes fitted to the glyphs of `picture`.
    QList<ReadGlyph> symbols(const QImage &picture) const;

    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    std::atomic<bool> m_cancelled = false;
    ReadGlyphs m_lastGlyphs;
};
