// Where each character of a reading was drawn, and whether the picture draws another character
// there than the one read: the symbols are paired with the tidied text, their boxes fitted to
// the glyphs, and a glyph is compared with the machine's faces.
#include "platform/DrawnCharacters.h"
#include "platform/RecognizedText.h"
#include "platform/SymbolBoxes.h"
#include "platform/TesseractRecognizer.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// One symbol per character of `read`, except that a "|" joins the characters around it into
// one symbol; symbol i's box is (10 i, 0, 8, 8).
QList<ReadGlyph> symbolsOf(const QString &read)
{
    QList<ReadGlyph> symbols;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (read[i] == u'|' && !symbols.isEmpty() && i + 1 < read.size()) {
            symbols.back().text += read[++i];
            continue;
        }
        symbols.append({QString(read[i]), QRect(10 * int(symbols.size()), 0, 8, 8)});
    }
    return symbols;
}

// A line of text drawn one character at a time, as a browser lays out CJK text: each glyph's
// cell (its advance) is returned in `cells`, in the pixels of the picture.
QImage linePicture(const QString &family, int pixels, const QString &line, int letterSpacing,
                   QList<QRect> *cells)
{
    QFont font(family);
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    QImage picture(24 + int(line.size()) * (pixels + 8), pixels + 24, QImage::Format_Grayscale8);
    picture.fill(255);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    int x = 12;
    for (QChar c : line) {
        const int advance = metrics.horizontalAdvance(c);
        painter.drawText(x, pixels + 10, QString(c));
        cells->append(QRect(x, 0, advance, picture.height()));
        x += advance + letterSpacing;
    }
    return picture;
}

// Where a picture has ink: the engine's box of a line.
QRect inkOf(const QImage &grey)
{
    QRect ink;
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            if (grey.pixelColor(x, y).value() < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

class TestDrawnCharacters : public QObject {
    Q_OBJECT

private slots:
    void charactersMeetTheirSymbols_data();
    void charactersMeetTheirSymbols();
    void boxesFitTheGlyphs_data();
    void boxesFitTheGlyphs();
    void glyphsAreTold_data();
    void glyphsAreTold();
};

void TestDrawnCharacters::charactersMeetTheirSymbols_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("text");
    // For each character of the text, the symbol whose box it gets: 'a' the first, '-' none.
    QTest::addColumn<QString>("boxes");

    QTest::newRow("blanks and line breaks dropped")
        << u"下列属于A，能保持"_qs << u"下列 属于\nA. 能保持"_qs << u"abcde-ghi"_qs;
    QTest::newRow("CR LF lines") << u"下列A，能"_qs << u"下列\r\nA.能"_qs << u"abc-e"_qs;
    QTest::newRow("a label the tidying repaired")
        << u"【单选盟】安全"_qs << u"【单选题】安全"_qs << u"abc-efg"_qs;
    QTest::newRow("a character the engine missed") << u"储区"_qs << u"储罐区"_qs << u"a-b"_qs;
    QTest::newRow("a symbol of two characters") << u"安全|问题"_qs << u"安全问题"_qs << u"a--c"_qs;
    QTest::newRow("nothing read") << u""_qs << u"安全"_qs << u"--"_qs;
}

// A character gets a box only from a symbol that is that character; one the tidying wrote (a
// letter's full stop, a repaired label) or the engine read as part of a longer symbol gets none,
// and no later character is shifted onto its neighbour's box.
void TestDrawnCharacters::charactersMeetTheirSymbols()
{
    QFETCH(QString, read);
    QFETCH(QString, text);
    QFETCH(QString, boxes);
    const QList<ReadGlyph> symbols = symbolsOf(read);
    const DrawnCharacters drawn(ReadGlyphs{QImage(), symbols}, text);
    QString got;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].isSpace())
            continue;
        const QRect box = drawn.boxOf(at);
        got += box.isEmpty() ? u'-' : QChar(u'a' + box.x() / 10);
    }
    QCOMPARE(got, boxes);
    QVERIFY(drawn.boxOf(-1).isEmpty());
    QVERIFY(drawn.boxOf(text.size()).isEmpty());
}

void TestDrawnCharacters::boxesFitTheGlyphs_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("letterSpacing");
    // Where the engine's boxes stand, in glyph widths right of the glyphs.
    QTest::addColumn<double>("offBy");

    QTest::newRow("ideographs") << u"Noto Sans CJK SC"_qs << u"下列属于心理健康标准"_qs << 0 << 0.0;
    QTest::newRow("boxes half a glyph off")
        << u"Noto Sans CJK SC"_qs << u"下列属于心理健康标准"_qs << 0 << 0.5;
    QTest::newRow("glyphs with gaps inside")
        << u"AR PL UMing CN"_qs << u"川小八儿的外"_qs << 0 << 0.3;
    QTest::newRow("a number and marks")
        << u"WenQuanYi Micro Hei"_qs << u"38.下列属于（）。"_qs << 0 << 0.3;
    QTest::newRow("letters spaced out") << u"Noto Sans CJK SC"_qs << u"健康标准"_qs << 6 << 0.4;
    QTest::newRow("glyphs that touch") << u"Noto Sans CJK SC"_qs << u"健康标准"_qs << -6 << 0.0;
}

// Each fitted box lies on its own glyph's cell, whatever the engine's box said; where the
// glyphs cannot be told apart a box is empty rather than on a neighbour.
void TestDrawnCharacters::boxesFitTheGlyphs()
{
    QFETCH(QString, family);
    QFETCH(QString, line);
    QFETCH(int, letterSpacing);
    QFETCH(double, offBy);
    QList<QRect> cells;
    const QImage picture = linePicture(family, 16, line, letterSpacing, &cells);
    QList<ReadGlyph> symbols;
    for (qsizetype i = 0; i < line.size(); ++i)
        symbols.append(
            {QString(line[i]),
             cells[i].translated(int(offBy * cells[i].width()), 0).adjusted(0, 8, 0, -8)});
    SymbolBoxes::fit(picture, inkOf(picture), symbols);
    int placed = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QRect box = symbols[i].box;
        if (box.isEmpty())
            continue;
        ++placed;
        // Glyphs may stand a pixel out of their advance (anti-aliasing, a wide face).
        QVERIFY2(cells[i].adjusted(-2, 0, 2, 0).contains(box),
                 qPrintable(u"%1: %2,%3 not in %4,%5"_qs.arg(line[i])
                                .arg(box.left())
                                .arg(box.right())
                                .arg(cells[i].left())
                                .arg(cells[i].right())));
    }
    if (letterSpacing >= 0)
        QCOMPARE(placed, line.size());
}

void TestDrawnCharacters::glyphsAreTold_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("at");
    QTest::addColumn<QChar>("misread");
    QTest::addColumn<QChar>("other");

    QTest::newRow("sans") << u"Noto Sans CJK SC"_qs << 16 << u"加强储罐区的安全管理"_qs << 3
                          << QChar(u'缸') << QChar(u'灌');
    QTest::newRow("serif") << u"AR PL UMing CN"_qs << 20 << u"坚持四舍五入的原则"_qs << 3
                           << QChar(u'售') << QChar(u'合');
    QTest::newRow("another sans") << u"WenQuanYi Micro Hei"_qs << 18 << u"反对知识垄断和封锁"_qs
                                  << 5 << QChar(u'苑') << QChar(u'龙');
}

// The text claims another character at `at` than the line has, as the engine's misread does
// (it reads some of these lines so itself). The picture confirms what it draws there, refuses a
// different character and the misread one, and answers nothing where the text has no box.
void TestDrawnCharacters::glyphsAreTold()
{
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(QString, line);
    QFETCH(int, at);
    QFETCH(QChar, misread);
    QFETCH(QChar, other);
    QList<QRect> cells;
    const QImage picture = linePicture(family, pixels, line, 0, &cells);
    TesseractRecognizer recognizer;
    const QString read = RecognizedText::tidy(recognizer.readUntidied(picture, 0));
    ReadGlyphs glyphs = recognizer.lastGlyphs();
    // The engine reads the line one symbol a character, right or (at `at`) misread.
    QCOMPARE(glyphs.symbols.size(), line.size());
    QString text = read;
    text[at] = misread;
    glyphs.symbols[at].text = misread;
    QString drawnLine = line;
    drawnLine[at] = misread;
    QCOMPARE(text, drawnLine);
    const DrawnCharacters drawn(glyphs, text + u"\r\n（2分）"_qs);
    QVERIFY(!drawn.boxOf(at).isEmpty());
    const auto toDrawn = drawn.likeness(at, line[at].unicode());
    const auto toRead = drawn.likeness(at, misread.unicode());
    QVERIFY2(drawn.shows(at, line[at].unicode()),
             qPrintable(u"drawn %1 (size %2), read %3 (size %4)"_qs.arg(toDrawn.shape)
                            .arg(toDrawn.size)
                            .arg(toRead.shape)
                            .arg(toRead.size)));
    QVERIFY(!drawn.shows(at, other.unicode()));
    QVERIFY(!drawn.shows(at, misread.unicode()));
    // A neighbour, read right, is not confirmed as the character drawn next to it.
    QVERIFY(!drawn.shows(at + 1, line[at].unicode()));
    // The line break and what no symbol stands for.
    QVERIFY(!drawn.shows(text.size(), line[at].unicode()));
    QVERIFY(!drawn.shows(text.size() + 3, u'分'));
    QVERIFY(!drawn.shows(-1, line[at].unicode()));
}

QTEST_MAIN(TestDrawnCharacters)
#include "tst_drawncharacters.moc"
