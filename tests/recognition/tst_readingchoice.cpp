// Which reading of a picture is taken: the usual one whenever it finds anything; otherwise the
// first other way whose reading is found as read, and only when no way is, the first found by
// forgiving a misread; the usual one when none finds anything; and no other way read once the
// choice is made. Each reading carries the check of its picture, and the one taken keeps its own.
#include "DrawnLineRecognizer.h"
#include "platform/ReadingChoice.h"
#include "platform/TextRecognizer.h"
#include "search/LookupFragment.h"
#include "search/QuestionLookup.h"
#include "search/QuestionTable.h"

#include <QHash>
#include <QImage>
#include <QTest>

namespace {

using Found = ReadingChoice::Found;

// Reads the picture as the table says, one text a way, and counts the readings.
class ScriptedRecognizer : public TextRecognizer {
public:
    explicit ScriptedRecognizer(QStringList texts) : m_texts(std::move(texts)) {}
    QString read(const QImage &) override { return readOtherWay(QImage(), 0); }
    int otherWays() const override { return int(m_texts.size()) - 1; }
    QString readOtherWay(const QImage &, int way) override
    {
        m_ways << way;
        return m_texts.value(way);
    }
    const QList<int> &ways() const { return m_ways; }

private:
    QStringList m_texts;
    QList<int> m_ways;
};

} // namespace

class TestReadingChoice : public QObject {
    Q_OBJECT
private slots:
    void choosesAReading_data();
    void choosesAReading();
    void stopsWithinTheBudget_data();
    void stopsWithinTheBudget();
    void readingFoundThroughItsPicture_data();
    void readingFoundThroughItsPicture();
};

void TestReadingChoice::choosesAReading_data()
{
    // Each way's text, what the lookup finds in each (by text), the way whose text is taken and
    // the ways read, in order.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("found");
    QTest::addColumn<int>("takenWay");
    QTest::addColumn<QList<int>>("waysRead");
    const int nothing = int(Found::Nothing), asRead = int(Found::AsRead),
              forgiving = int(Found::ForgivingMisreads);
    QTest::newRow("usual reading found: no other way read")
        << QStringList{u"甲"_qs, u"乙"_qs, u"丙"_qs} << QList<int>{asRead, asRead, asRead} << 0
        << QList<int>{0};
    QTest::newRow("usual reading found by forgiving a misread: it stands")
        << QStringList{u"甲"_qs, u"乙"_qs} << QList<int>{forgiving, asRead} << 0 << QList<int>{0};
    QTest::newRow("usual reading finds nothing: the first other way found as read")
        << QStringList{u"甲"_qs, u"乙"_qs, u"丙"_qs, u"丁"_qs}
        << QList<int>{nothing, nothing, asRead, asRead} << 2 << QList<int>{0, 1, 2};
    QTest::newRow("a later way found as read wins over one found by forgiving a misread")
        << QStringList{u"甲"_qs, u"乙"_qs, u"丙"_qs} << QList<int>{nothing, forgiving, asRead} << 2
        << QList<int>{0, 1, 2};
    QTest::newRow("no way found as read: the first found by forgiving a misread")
        << QStringList{u"甲"_qs, u"乙"_qs, u"丙"_qs, u"丁"_qs}
        << QList<int>{nothing, nothing, forgiving, forgiving} << 2 << QList<int>{0, 1, 2, 3};
    QTest::newRow("no way finds anything: the usual reading stays")
        << QStringList{u"甲"_qs, u"乙"_qs, u"丙"_qs} << QList<int>{nothing, nothing, nothing} << 0
        << QList<int>{0, 1, 2};
    QTest::newRow("a picture without text is not read again")
        << QStringList{u" \n"_qs, u"乙"_qs} << QList<int>{nothing, asRead} << 0 << QList<int>{0};
    // A way that read one character of a picture of a whole question: what it finds stands
    // for a piece of the picture only.
    QTest::newRow("another way reading under half the usual reading is not taken")
        << QStringList{u"继续教育学时可以通过参加学术会议取得"_qs, u"在"_qs,
                       u"继续教育学时可以通过参加学术"_qs, u"继续教育学时"_qs}
        << QList<int>{nothing, asRead, forgiving, asRead} << 2 << QList<int>{0, 1, 2, 3};
    QTest::newRow("another way reading as much as the usual one without blanks is taken")
        << QStringList{u"A. 1 B. 2 C. 6 D. 12"_qs, u"A.1\nB.2\nC.6\nD.12"_qs}
        << QList<int>{nothing, asRead} << 1 << QList<int>{0, 1};
    QTest::newRow("a recogniser without other ways")
        << QStringList{u"甲"_qs} << QList<int>{nothing} << 0 << QList<int>{0};
}

void TestReadingChoice::choosesAReading()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, found);
    QFETCH(int, takenWay);
    QFETCH(QList<int>, waysRead);
    QHash<QString, Found> lookup;
    for (qsizetype i = 0; i < texts.size(); ++i)
        lookup.insert(texts[i], Found(found[i]));
    ScriptedRecognizer recognizer(texts);
    QStringList lookedUp;
    const ReadingChoice choice =
        ReadingChoice::read(recognizer, QImage(), [&](const QString &text, const GlyphCheck &) {
            lookedUp << text;
            return lookup.value(text, Found::Nothing);
        });
    QVERIFY(choice.done());
    QCOMPARE(recognizer.ways(), waysRead);
    QCOMPARE(lookedUp.size(), waysRead.size());
    QCOMPARE(choice.way(), takenWay);
    QCOMPARE(choice.text(), texts[takenWay]);
    QCOMPARE(choice.found(), found[takenWay] != int(Found::Nothing));
}

// Readings that take `each` milliseconds on a clock the test moves: another way is read only
// while it would still end within the budget.
void TestReadingChoice::stopsWithinTheBudget_data()
{
    QTest::addColumn<int>("each");
    QTest::addColumn<QList<int>>("found");
    QTest::addColumn<int>("takenWay");
    QTest::addColumn<QList<int>>("waysRead");
    const int nothing = int(Found::Nothing), forgiving = int(Found::ForgivingMisreads);
    QTest::newRow("quick readings: every way")
        << 100 << QList<int>{nothing, nothing, nothing} << 0 << QList<int>{0, 1, 2};
    QTest::newRow("slow readings: no way that would end past the budget")
        << 700 << QList<int>{nothing, nothing, nothing, nothing} << 0 << QList<int>{0, 1};
    QTest::newRow("a reading longer than the budget: no other way")
        << 2000 << QList<int>{nothing, nothing} << 0 << QList<int>{0};
    QTest::newRow("out of time: the way found by forgiving a misread is taken")
        << 700 << QList<int>{nothing, forgiving, nothing, nothing} << 1 << QList<int>{0, 1};
}

void TestReadingChoice::stopsWithinTheBudget()
{
    QFETCH(int, each);
    QFETCH(QList<int>, found);
    QFETCH(int, takenWay);
    QFETCH(QList<int>, waysRead);
    QStringList texts;
    for (qsizetype i = 0; i < found.size(); ++i)
        texts << QString::number(i);
    ScriptedRecognizer recognizer(texts);
    qint64 now = 0;
    ReadingChoice choice(recognizer.otherWays(), [&] { return now; });
    while (!choice.done()) {
        const int way = choice.nextWay();
        const QString text =
            way == 0 ? recognizer.read(QImage()) : recognizer.readOtherWay(QImage(), way);
        now += each;
        choice.offer(text, Found(found[way]));
    }
    QCOMPARE(recognizer.ways(), waysRead);
    QCOMPARE(choice.way(), takenWay);
}

// A reading whose misread character no look-alike rule allows: the lookup finds its question only
// through the picture, which the reading with the engine's symbols can show. The usual way gives
// no symbols here, so the same text is found only in the other way's reading.
void TestReadingChoice::readingFoundThroughItsPicture_data()
{
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<bool>("found");
    QTest::newRow("the picture draws the bank's character")
        << u"坚持四舍五入的原则处理数据"_qs << true;
    QTest::newRow("the picture draws the character read")
        << u"坚持四售五入的原则处理数据"_qs << false;
}

void TestReadingChoice::readingFoundThroughItsPicture()
{
    QFETCH(QString, drawn);
    QFETCH(bool, found);
    const QuestionTable table =
        QuestionTable::fromRows({{"数据", "坚持四舍五入的原则处理数据。", "", "正确"}});
    const QString read = u"坚持四售五入的原则处理数据。"_qs;
    DrawnLineRecognizer recognizer(drawn, {read, read}, {1});
    const auto lookUp = [&](const QString &text, const GlyphCheck &check) {
        const LookupResult r =
            QuestionLookup::run(table, lookupFragment(text), PasteSource::Picture, check);
        if (!r.found())
            return Found::Nothing;
        return r.kind == LookupResult::Kind::Similar ? Found::ForgivingMisreads : Found::AsRead;
    };
    const ReadingChoice choice = ReadingChoice::read(recognizer, QImage(), lookUp);
    QCOMPARE(choice.found(), found);
    QCOMPARE(choice.way(), found ? 1 : 0);
    QCOMPARE(bool(choice.check()), found);
    // The window looks the text taken up with its check: found, and marked as misread.
    const LookupResult r = QuestionLookup::run(table, lookupFragment(choice.text()),
                                               PasteSource::Picture, choice.check());
    QCOMPARE(r.found(), found);
    if (found) {
        QCOMPARE(r.kind, LookupResult::Kind::Similar);
        QCOMPARE(r.copied, u"坚持四售五入的原则处理数据"_qs);
        QCOMPARE(r.stretch, u"坚持四舍五入的原则处理数据"_qs);
    }
}

QTEST_MAIN(TestReadingChoice)
#include "tst_readingchoice.moc"
