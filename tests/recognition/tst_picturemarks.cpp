// What a page draws around its text that is no text: radio buttons, check boxes and the rules
// of cells are found and painted over before the recogniser reads the picture, and characters
// that look like them (口, 〇, a letter D) stay.
#include "platform/DrawnMarks.h"
#include "platform/PicturePreparation.h"
#include "platform/TesseractRecognizer.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

enum class Mark { None, Radio, CheckBox };

const QColor kPaper(Qt::white);
const QColor kInk(0x22, 0x22, 0x22);
// The outline chromium draws its default controls in.
const QColor kOutline(0x76, 0x76, 0x76);

QFont pageFont()
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(16);
    return font;
}

void drawMark(QPainter &painter, Mark mark, const QRect &box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(Qt::NoBrush);
    if (mark == Mark::Radio)
        painter.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    else if (mark == Mark::CheckBox)
        painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.restore();
}

// A question and its options one to a line, each option after a mark, as a list of radio
// buttons or check boxes shows them. `marks` receives where the marks were drawn.
QImage optionsPicture(const QStringList &lines, Mark mark, QList<QRect> *marks = nullptr)
{
    QImage picture(520, 30 + 28 * int(lines.size()), QImage::Format_RGB32);
    picture.fill(kPaper);
    QPainter painter(&picture);
    painter.setFont(pageFont());
    painter.setPen(kInk);
    painter.drawText(8, 24, lines.front());
    for (int i = 1; i < lines.size(); ++i) {
        const int baseline = 24 + 28 * i;
        int x = 24;
        if (mark != Mark::None) {
            const QRect box(x, baseline - 13, 13, 13);
            drawMark(painter, mark, box);
            if (marks)
                *marks << box;
            x += 20;
        }
        painter.setPen(kInk);
        painter.drawText(x, baseline, lines[i]);
    }
    return picture;
}

// Options on one line, each after a mark, an option's width apart.
QImage marksOnOneLinePicture(QList<QRect> *marks)
{
    QImage picture(640, 70, QImage::Format_RGB32);
    picture.fill(kPaper);
    QPainter painter(&picture);
    painter.setFont(pageFont());
    painter.setPen(kInk);
    painter.drawText(8, 24, QStringLiteral("突发事件分为（ ）。"));
    const QStringList options = {QStringLiteral("A自然灾害"), QStringLiteral("B事故灾难"),
                                 QStringLiteral("C公共卫生事件")};
    int x = 10;
    for (const QString &option : options) {
        const QRect box(x, 40, 13, 13);
        drawMark(painter, Mark::Radio, box);
        *marks << box;
        painter.setPen(kInk);
        painter.drawText(x + 18, 52, option);
        x += 180;
    }
    return picture;
}

// A dark theme's radio buttons: a grey ring filled with a darker grey, on a dark page,
// inverted as the preparation inverts it.
QImage darkRadiosPicture(QList<QRect> *marks)
{
    QImage picture(420, 150, QImage::Format_RGB32);
    picture.fill(QColor(0x1f, 0x1f, 0x1f));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(pageFont());
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    painter.drawText(8, 24, QStringLiteral("国家秘密的密级分为（ ）三级。"));
    const QStringList options = {
        QStringLiteral("A. 机密、秘密、公开"), QStringLiteral("B. 绝密、机密、秘密"),
        QStringLiteral("C. 核心、重要、一般"), QStringLiteral("D. 绝密、秘密、内部")};
    for (int i = 0; i < options.size(); ++i) {
        const QRect box(24, 40 + 27 * i, 13, 13);
        painter.setPen(QPen(QColor(0x85, 0x85, 0x85), 1));
        painter.setBrush(QColor(0x3b, 0x3b, 0x3b));
        painter.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        *marks << box;
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        painter.drawText(44, 52 + 27 * i, options[i]);
    }
    painter.end();
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    grey.invertPixels();
    return grey;
}

// Text in the cells of a table: a number column and one row per option, with 1-pixel rules.
QImage tablePicture(QRect *textArea, const QColor &rule)
{
    QImage picture(460, 4 * 36 + 1, QImage::Format_RGB32);
    picture.fill(kPaper);
    QPainter painter(&picture);
    painter.setFont(pageFont());
    painter.setPen(kInk);
    const QStringList cells = {QStringLiteral("我国的根本大法是（ ）。"), QStringLiteral("A: 宪法"),
                               QStringLiteral("B: 刑法"), QStringLiteral("C: 民法典")};
    for (int row = 0; row < cells.size(); ++row)
        painter.drawText(70, 36 * row + 24, cells[row]);
    painter.drawText(12, 24, QStringLiteral("28"));
    *textArea = QRect(4, 4, 452, 4 * 36 - 8);
    painter.setPen(rule);
    for (int row = 0; row <= cells.size(); ++row)
        painter.drawLine(0, 36 * row, 459, 36 * row);
    for (const int x : {0, 56, 459})
        painter.drawLine(x, 0, x, 4 * 36);
    return picture;
}

QImage grey(const QImage &picture)
{
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

int inkPixels(const QImage &grey, const QRect &area, int below)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += grey.constScanLine(y)[x] < below;
    return n;
}

bool sameBoxes(QList<QRect> found, QList<QRect> drawn)
{
    if (found.size() != drawn.size())
        return false;
    const auto byPlace = [](const QRect &a, const QRect &b) {
        return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    };
    std::sort(found.begin(), found.end(), byPlace);
    std::sort(drawn.begin(), drawn.end(), byPlace);
    for (qsizetype i = 0; i < found.size(); ++i) {
        const QRect common = found[i].intersected(drawn[i]);
        if (common.width() * common.height() * 2 < drawn[i].width() * drawn[i].height())
            return false;
    }
    return true;
}

QString describe(const QList<QRect> &boxes)
{
    QStringList out;
    for (const QRect &b : boxes)
        out << QStringLiteral("(%1,%2 %3x%4)").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
    return out.join(u' ');
}

const QStringList kSecrecyQuestion = {
    QStringLiteral("国家秘密的密级分为（ ）三级。"), QStringLiteral("A. 机密、秘密、公开"),
    QStringLiteral("B. 绝密、机密、秘密"), QStringLiteral("C. 核心、重要、一般"),
    QStringLiteral("D. 绝密、秘密、内部")};

} // namespace

class TestPictureMarks : public QObject {
    Q_OBJECT
private slots:
    void marksAreTold_data();
    void marksAreTold();
    void rulesArePaintedOverAndTextStays_data();
    void rulesArePaintedOverAndTextStays();
    void marksDoNotReachTheReading_data();
    void marksDoNotReachTheReading();
};

void TestPictureMarks::marksAreTold_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QList<QRect>>("marks");
    QList<QRect> drawn;
    QImage picture = optionsPicture(kSecrecyQuestion, Mark::Radio, &drawn);
    QTest::newRow("radio buttons before options") << grey(picture) << drawn;
    drawn.clear();
    picture = optionsPicture(kSecrecyQuestion, Mark::CheckBox, &drawn);
    QTest::newRow("check boxes before options") << grey(picture) << drawn;
    drawn.clear();
    picture = darkRadiosPicture(&drawn);
    QTest::newRow("a dark theme's filled radio buttons") << picture << drawn;
    drawn.clear();
    picture = marksOnOneLinePicture(&drawn);
    QTest::newRow("radio buttons of options on one line") << grey(picture) << drawn;
    drawn.clear();
    picture = optionsPicture({kSecrecyQuestion[0], kSecrecyQuestion[1]}, Mark::Radio, &drawn);
    QTest::newRow("a single ring is no column of marks") << grey(picture) << QList<QRect>();
    // 口 after an option's letter, 〇 inside a date and O in a word are characters.
    picture = optionsPicture({QStringLiteral("以下属于常见网络攻击方式的有（ ）。"),
                              QStringLiteral("A. 钓鱼邮件"), QStringLiteral("B. 口令猜解"),
                              QStringLiteral("C. 口令复用"), QStringLiteral("D. 数据备份")},
                             Mark::None);
    QTest::newRow("口 after option letters") << grey(picture) << QList<QRect>();
    picture = optionsPicture({QStringLiteral("该法自二〇一七年六月一日起施行。"),
                              QStringLiteral("A. 二〇一七年"), QStringLiteral("B. 二〇一六年"),
                              QStringLiteral("C. OK"), QStringLiteral("D. OO")},
                             Mark::None);
    QTest::newRow("〇 and O among other characters") << grey(picture) << QList<QRect>();
}

void TestPictureMarks::marksAreTold()
{
    QFETCH(QImage, picture);
    QFETCH(QList<QRect>, marks);
    const QList<QRect> found = DrawnMarks::findMarks(picture, DrawnMarks::lineHeight(picture));
    QVERIFY2(
        sameBoxes(found, marks),
        qPrintable(QStringLiteral("found %1, drawn %2").arg(describe(found), describe(marks))));
    // Painting over takes them away and nothing else.
    QImage painted = picture;
    QCOMPARE(DrawnMarks::blank(painted), marks.size());
    if (marks.isEmpty())
        QCOMPARE(painted, picture);
    for (const QRect &m : marks)
        QCOMPARE(inkPixels(painted, m, 200), 0);
}

void TestPictureMarks::rulesArePaintedOverAndTextStays_data()
{
    QTest::addColumn<QColor>("rule");
    QTest::newRow("grey rules") << QColor(0x99, 0x99, 0x99);
    // As light as many sites draw them: lighter than the text's anti-aliased edges.
    QTest::newRow("light grey rules") << QColor(0xcc, 0xcc, 0xcc);
    QTest::newRow("black rules") << QColor(Qt::black);
}

void TestPictureMarks::rulesArePaintedOverAndTextStays()
{
    QFETCH(QColor, rule);
    QRect textArea;
    const QImage picture = grey(tablePicture(&textArea, rule));
    QImage painted = picture;
    QCOMPARE(DrawnMarks::blank(painted), 0);
    // Every rule is gone: the rows and columns they were drawn on hold no grey any more.
    for (const int y : {0, 36, 72, 108, 144})
        QCOMPARE(inkPixels(painted, QRect(0, y, painted.width(), 1), 230), 0);
    for (const int x : {0, 56, 459})
        QCOMPARE(inkPixels(painted, QRect(x, 0, 1, painted.height()), 230), 0);
    // The characters are as they were, pixel for pixel, inside the cells.
    const int textInk = inkPixels(picture, textArea, 128);
    QVERIFY(textInk > 500);
    for (int y = textArea.top(); y <= textArea.bottom(); ++y)
        for (int x = textArea.left(); x <= textArea.right(); ++x)
            if (std::abs(x - 56) > 1 && y % 36 > 1 && y % 36 < 35 &&
                picture.constScanLine(y)[x] != painted.constScanLine(y)[x])
                QFAIL(qPrintable(QStringLiteral("text pixel %1,%2 changed").arg(x).arg(y)));
}

void TestPictureMarks::marksDoNotReachTheReading_data()
{
    QTest::addColumn<QImage>("picture");
    QList<QRect> drawn;
    QTest::newRow("radio buttons") << optionsPicture(kSecrecyQuestion, Mark::Radio, &drawn);
    QTest::newRow("check boxes") << optionsPicture(kSecrecyQuestion, Mark::CheckBox, &drawn);
    QTest::newRow("a dark theme's radio buttons")
        << darkRadiosPicture(&drawn).convertToFormat(QImage::Format_RGB32);
}

// Each option line is read from its letter on: no 〇, O, 四 or 口 of a mark before it.
void TestPictureMarks::marksDoNotReachTheReading()
{
    QFETCH(QImage, picture);
    TesseractRecognizer recognizer;
    const QStringList lines = recognizer.read(picture).split(u'\n');
    QCOMPARE(lines.size(), 5);
    const QString letters = QStringLiteral("ABCD");
    for (int i = 1; i < lines.size(); ++i)
        QVERIFY2(lines[i].startsWith(QString(letters[i - 1]) + u'.'), qPrintable(lines.join(u'|')));
}

QTEST_MAIN(TestPictureMarks)
#include "tst_picturemarks.moc"
