#include "DrawnLineRecognizer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

DrawnLineRecognizer::DrawnLineRecognizer(const QString &drawn, QStringList texts,
                                         QList<int> waysWithSymbols)
    : m_texts(std::move(texts)), m_waysWithSymbols(std::move(waysWithSymbols))
{
    // Drawn a character at a time, as a browser lays out Chinese text, in a face every test
    // machine has (scripts/install-deps).
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(24);
    const QFontMetrics metrics(font);
    m_picture = QImage(32 + int(drawn.size()) * 32, 48, QImage::Format_Grayscale8);
    m_picture.fill(255);
    QPainter painter(&m_picture);
    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    int x = 16;
    for (const QChar c : drawn) {
        const int advance = metrics.horizontalAdvance(c);
        painter.drawText(x, 34, QString(c));
        m_cells.append(QRect(x, 0, advance, m_picture.height()));
        x += advance;
    }
    painter.end();
    // The engine's boxes stand on the glyphs' ink.
    for (QRect &cell : m_cells) {
        QRect ink;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            const uchar *line = m_picture.constScanLine(y);
            for (int px = cell.left(); px <= cell.right(); ++px) {
                if (line[px] < 128)
                    ink |= QRect(px, y, 1, 1);
            }
        }
        cell = ink;
    }
}

QString DrawnLineRecognizer::readOtherWay(const QImage &, int way)
{
    const QString text = m_texts.value(way);
    m_last = {};
    if (m_waysWithSymbols.contains(way)) {
        m_last.prepared = m_picture;
        m_last.scale = 1.0; // the line is read as drawn, not enlarged
        for (qsizetype k = 0; k < text.size() && k < m_cells.size(); ++k)
            m_last.symbols.append({QString(text[k]), m_cells[k]});
    }
    return text;
}
