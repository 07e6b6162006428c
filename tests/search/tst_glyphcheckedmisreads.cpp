// Pictures whose reading holds a character that no look-alike rule allows for the bank's one: the
// lookup takes it for a misreading only where the picture shows the bank's character there (a
// fake check here, confirming the pairs each case lists), and never where the two characters
// change a number, a negation or an opposite, or where another question is as close.
#include "search/LineEndCheck.h"
#include "search/LookupFragment.h"
#include "search/PastedLookup.h"
#include "search/QuestionLookup.h"
#include "search/QuestionTable.h"

#include <QTest>

#include <memory>

namespace {

// Row numbers are storage order.
QList<Question> bank()
{
    return {
        {"保密",
         "某研究所承担了一项涉密科研项目，项目组成员小王平时工作认真，在准备职称评审材料、撰写学术"
         "论文时，想引用项目中尚未解密的部分实验数据以增强说服力；他认为只要不写明数据来源、并对数"
         "值"
         "做一些四舍五入处理，再把论文投给国外的学术期刊，就不会构成泄密；同组的同事提醒他先向单位"
         "保"
         "密办咨询，他却觉得手续太麻烦、会耽误投稿时间，而且别人也看不出数据的真实出处。按照保密管"
         "理"
         "的有关规定，对于小王的这种想法，下列说法中正确的是（ ）。",
         "这种做法仍可能泄露国家秘密，应经保密审查并不得使用涉密数据;只要不写来源就没有问题;"
         "四舍五入后的数据不再属于秘密;发表在外文期刊上就不受限制",
         "A"}, // 0
        {"应急",
         "突发公共卫生事件发生后，责任报告单位应当在（ ）小时内向所在地县级人民政府卫生行政主管部门"
         "报告。",
         "A :1 B :2 C :6 D :12", "B"},                                                   // 1
        {"知识", "知识管理的核心是（ ）。", "知识共享;知识垄断;知识封锁;知识遗忘", "A"}, // 2
        {"天文", "下列关于火星的说法，正确的是（ ）。", "表面呈红色;没有大气;体积比地球大",
         "A"},                                                        // 3
        {"健康", "长期在噪声环境中工作会损害听力。", "", "正确"},     // 4
        {"安全", "生产安全事故按严重程度分为四个等级。", "", "正确"}, // 5
        {"保密", "涉密人员离岗后仍须履行保密义务。", "", "正确"},     // 6
        // Two questions one character apart: a reading with a third character there may be
        // either.
        {"天文", "关于水星轨道的描述正确的是（ ）。", "椭圆;正圆", "A"},                   // 7
        {"天文", "关于土星轨道的描述正确的是（ ）。", "椭圆;正圆", "A"},                   // 8
        {"安全", "施工现场应当设置危险区域警示标志。", "", "正确"},                        // 9
        {"法治", "提出“法不阿贵，绳不挠曲”的思想家是（ ）。", "韩非;孔子;孟子;老子", "A"}, // 10
    };
}

const QString kRounding = QStringLiteral(
    "40."
    "某研究所承担了一项涉密科研项目，项目组成员小王平时工作认真，在准备职称评审材料、撰写学术论文\n"
    "时，想引用项目中尚未解密的部分实验数据以增强说服力;"
    "他认为只要不写明数据来源、并对数值做一些四售五入\n"
    "处理，再把论文投给国外的学术期刊，就不会构成泄密;"
    "同组的同事提醒他先向单位保密办咨询，他却觉得手续太\n"
    "麻烦、会耽误投稿时间，而且别人也看不出数据的真实出处。按照保密管理的有关规定，对于小王的这种想"
    "\n"
    "法，下列说法中正确的是〈( )。（1分）\n"
    "A.这种做法仍可能泄露国家秘密，应经保密审查并不得使用涉密数据\nB.只要不写来源就没有问题\n"
    "C.四舍五入后的数据不再属于秘密\nD.发表在外文期刊上就不受限制");
// The last character of the question read on a line of its own.
const QString kReport = QStringLiteral(
    "7.突发公共卫生事件发生后，责任报告单位应当在( )小时内向所在地县级人民政府卫生行政主管部门报\n"
    "生\nA.1\nB.2\nC.6\nD.12");
const QString kMonopoly = QStringLiteral(
    "17、单选题1分\n知识管理的核心是( )。\nA.知识共享\nB.知识苑断\nC.知识封锁\nD.知识遗忘");
// An option of two characters, one of them misread.
const QString kThinker =
    QStringLiteral("第24题提出“法不阿贵，绳不挠曲”的思想家是( )。\n(A)韩非(B)孔子(C)画子(D)老子");
const QString kVenus = QStringLiteral(
    "5、下列关于金星的说法，正确的是( )。\nA.表面呈红色\nB.没有大气\nC.体积比地球大");

// A check that confirms the pairs it is given, each the character read and the one the picture
// draws there. It looks at the text it is asked about: a place that does not hold the character
// read is no place the lookup should ask about.
struct FakeCheck {
    QString text;
    QString pairs; // read, drawn, read, drawn, ...
    int asked = 0;

    bool confirms(qsizetype at, char16_t drawn)
    {
        ++asked;
        if (at < 0 || at >= text.size())
            return false;
        for (qsizetype k = 0; k + 1 < pairs.size(); k += 2) {
            if (pairs[k] == text[at] && pairs[k + 1] == QChar(drawn))
                return true;
        }
        return false;
    }
};

} // namespace

class TestGlyphCheckedMisreads : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_table = std::make_unique<QuestionTable>(QuestionTable::fromRows(bank()));
    }

    // confirmed: the pairs the picture shows (read, drawn). row -1: nothing found. similar: the
    // question itself was taken as misread (its stem is marked beside the answer).
    void lookup_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("similar");

        QTest::newRow("a question's character no look-alike of the bank's, confirmed")
            << kRounding << u"售舍"_qs << true << 0 << true;
        QTest::newRow("the question's last character, read on a line of its own")
            << kReport << u"生告"_qs << true << 1 << true;
        QTest::newRow("an option's character, confirmed")
            << kMonopoly << u"苑垄"_qs << true << 2 << false;
        QTest::newRow("a character of an option of two, confirmed")
            << kThinker << u"画孟"_qs << true << 10 << false;
        QTest::newRow("two words alike but for one character, the picture showing the bank's")
            << kVenus << u"金火"_qs << true << 3 << true;

        QTest::newRow("the picture does not confirm the question's character")
            << kRounding << QString() << true << -1 << false;
        QTest::newRow("the picture shows a third character")
            << kReport << u"生吉"_qs << true << -1 << false;
        QTest::newRow("the picture does not confirm the option's character")
            << kMonopoly << QString() << true << -1 << false;
        QTest::newRow("the picture does not confirm the character of an option of two")
            << kThinker << QString() << true << -1 << false;
        QTest::newRow("the picture does not show the bank's word")
            << kVenus << QString() << true << -1 << false;
        QTest::newRow("one half of an opposite read for the other")
            << u"短期在噪声环境中工作会损害听力。"_qs << u"短长"_qs << true << -1 << false;
        QTest::newRow("a number read for another")
            << u"生产安全事故按严重程度分为三个等级。"_qs << u"三四"_qs << true << -1 << false;
        QTest::newRow("a negation read for another word")
            << u"涉密人员离岗后无须履行保密义务。"_qs << u"无仍"_qs << true << -1 << false;
        QTest::newRow("a word of opposite meaning that no list of halves holds")
            << u"施工现场应当设置安险区域警示标志。"_qs << u"安危"_qs << true << -1 << false;
        QTest::newRow("two questions each one confirmed character away")
            << u"关于金星轨道的描述正确的是( )。\nA.椭圆\nB.正圆"_qs << u"金水金土"_qs << true << -1
            << false;
        QTest::newRow("typed text, which has no picture to ask")
            << kReport << u"生告"_qs << false << -1 << false;
    }
    void lookup()
    {
        QFETCH(QString, read);
        QFETCH(QString, confirmed);
        QFETCH(bool, picture);
        QFETCH(int, row);
        QFETCH(bool, similar);

        const QString fragment = lookupFragment(read);
        FakeCheck fake{fragment, confirmed};
        const LookupResult result = QuestionLookup::run(
            *m_table, fragment, picture ? PasteSource::Picture : PasteSource::Typed,
            [&](qsizetype at, char16_t drawn) { return fake.confirms(at, drawn); });
        QCOMPARE(result.row, qsizetype(row));
        if (!picture)
            QCOMPARE(fake.asked, 0);
        // The picture is asked only about the characters that decide: one here.
        if (row >= 0)
            QCOMPARE(fake.asked, 1);
        QCOMPARE(result.kind == LookupResult::Kind::Similar, similar);
        if (!similar)
            return;
        // The characters marked beside the answer are those the picture settled.
        QCOMPARE(result.copied.size(), result.stretch.size());
        for (qsizetype k = 0; k < result.copied.size(); ++k) {
            if (result.copied[k] != result.stretch[k])
                QVERIFY(confirmed.contains(QString(result.copied[k]) + result.stretch[k]));
        }
        QVERIFY(result.copied != result.stretch);
    }

    // Without a check, none of the readings above is found: the characters read are no
    // look-alikes of the bank's, and only the picture can tell them apart from other words.
    void withoutCheckNothingChanges()
    {
        for (const QString &read : {kRounding, kReport, kMonopoly, kThinker, kVenus}) {
            const LookupResult result =
                QuestionLookup::run(*m_table, lookupFragment(read), PasteSource::Picture);
            QCOMPARE(result.row, qsizetype(-1));
        }
    }

    // The input box hands the lookup its text with CR LF line ends, and the lookup trims what
    // stands around the question; the check, made for the text as read (LF line ends), is
    // asked about the character read at each place all the same.
    void checkOfTheTextAsRead()
    {
        const QString read = u"、 \n"_qs + kReport;
        FakeCheck fake{read, u"生告"_qs};
        QString box = read;
        box.replace(u'\n', u"\r\n"_qs);
        const LookupResult result = PastedLookup::run(
            *m_table, box, QString(), PasteSource::Picture,
            checkWithCrLfLines(
                [&](qsizetype at, char16_t drawn) { return fake.confirms(at, drawn); }, box));
        QCOMPARE(result.row, qsizetype(1));
        QCOMPARE(fake.asked, 1);
        QCOMPARE(result.kind, LookupResult::Kind::Similar);
    }

private:
    std::unique_ptr<QuestionTable> m_table;
};

QTEST_GUILESS_MAIN(TestGlyphCheckedMisreads)
#include "tst_glyphcheckedmisreads.moc"
