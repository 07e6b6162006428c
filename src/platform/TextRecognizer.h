#pragma once

#include "platform/ReadGlyphs.h"

#include <QString>

class QImage;

// Reads the text of a picture of a page. The window runs it on a worker thread, one picture at
// a time; implementations need not be thread-safe beyond that.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    // The text line by line, lines separated by LF. Throws AppError when recognition cannot run
    // at all (no model); a picture without text gives an empty string.
    virtual QString read(const QImage &picture) = 0;
    // How many other ways of reading a picture there are. A misread depends on how the
    // characters were drawn, and the same picture enlarged or smoothed otherwise is often read
    // right where the usual way failed; the caller tries them only when the usual reading
    // found nothing, since each is another chance of a misread that finds a wrong question.
    virtual int otherWays() const { return 0; }
    // The picture read the other way `way`, 1 to otherWays().
    virtual QString readOtherWay(const QImage &, int) { return {}; }
    // Called from another thread: true ends the reading under way as soon as the engine looks
    // (it then throws AppError) and every reading after it, until false lets readings run again.
    virtual void setCancelled(bool) {}

    // A reading in two halves, for a caller that runs the engine on a thread which then ends:
    // the engine's text as it came (way 0 the usual reading), and tidy() of it, which the caller
    // runs on a thread that lives on. In the Windows build a thread that ends frees its
    // thread-local storage before it destroys the thread-local objects kept there, and Qt keeps
    // one for every thread that matched a regular expression: such a thread crashed or hung the
    // program when it ended. The engine's half matches none; tidying does.
    virtual QString readUntidied(const QImage &picture, int way)
    {
        return way == 0 ? read(picture) : readOtherWay(picture, way);
    }
    virtual QString tidy(const QString &text) const { return text; }
    // What the last readUntidied() read, symbol by symbol, asked on the same thread right after
    // it. Empty where the recogniser tells no positions (or read nothing).
    virtual ReadGlyphs lastGlyphs() const { return {}; }
};
