#pragma once

#include "platform/TextRecognizer.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>

// A recogniser for tests of what reads pictures: it reads a line of Chinese text that it drew
// itself in one of the machine's faces (the picture it is given is ignored), each way as the
// test says, and gives one symbol a character with the box of the ink the line draws for the
// character at that place, as the engine does. Ways left out of `waysWithSymbols` give no symbols.
class DrawnLineRecognizer : public TextRecognizer {
public:
    DrawnLineRecognizer(const QString &drawn, QStringList texts, QList<int> waysWithSymbols);

    QString read(const QImage &picture) override { return readOtherWay(picture, 0); }
    int otherWays() const override { return int(m_texts.size()) - 1; }
    QString readOtherWay(const QImage &picture, int way) override;
    ReadGlyphs lastGlyphs() const override { return m_last; }

    const QImage &picture() const { return m_picture; }

private:
    QImage m_picture;
    QList<QRect> m_cells;
    QStringList m_texts;
    QList<int> m_waysWithSymbols;
    ReadGlyphs m_last;
};
