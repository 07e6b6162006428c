// How high a picture's lines of text are: the enlargement before reading depends on it.
#include "platform/PicturePreparation.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

QFont pageFont(int pixels)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixels);
    return font;
}

// Lines of text drawn one under another, `spacing` pixels apart, in a picture `width` wide.
QImage textPicture(const QStringList &lines, int pixels, int width, int spacing)
{
    QImage picture(width, spacing * int(lines.size()) + pixels, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(pageFont(pixels));
    painter.setPen(QColor(0x22, 0x22, 0x22));
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(8, spacing * (i + 1), lines[i]);
    return picture;
}

} // namespace

class TestPictureLines : public QObject {
    Q_OBJECT
private slots:
    void shortLinesAreEnlargedAsLongOnes_data();
    void shortLinesAreEnlargedAsLongOnes();
};

void TestPictureLines::shortLinesAreEnlargedAsLongOnes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("width");
    const QString question = QStringLiteral("职业发展只与个人能力有关，与组织环境无关。");
    QTest::newRow("short options under a short question, wide picture")
        << QStringList{QStringLiteral("答案是（ ）"), QStringLiteral("A. 1"),
                       QStringLiteral("B. 2"), QStringLiteral("C. 6")}
        << 1400;
    QTest::newRow("long lines") << QStringList{question, question, question} << 400;
}

// The enlargement brings lines of 16-pixel text to some 30 pixels, whatever their length: a
// short line has rows at its top and bottom with too little ink to count as text.
void TestPictureLines::shortLinesAreEnlargedAsLongOnes()
{
    QFETCH(QStringList, lines);
    QFETCH(int, width);
    const QImage grey =
        textPicture(lines, 16, width, 28).convertToFormat(QImage::Format_Grayscale8);
    const double factor = PicturePreparation::scaleFactor(grey);
    const double ofLongLines =
        PicturePreparation::scaleFactor(textPicture({lines.front(), lines.front()}, 16, 400, 28)
                                            .convertToFormat(QImage::Format_Grayscale8));
    QVERIFY2(factor < ofLongLines * 1.25 && factor > ofLongLines * 0.8,
             qPrintable(QStringLiteral("%1 against %2").arg(factor).arg(ofLongLines)));
}

QTEST_MAIN(TestPictureLines)
#include "tst_picturelines.moc"
