// Pastes of whole questions as exam pages give them, in many layouts, typed or read from a
// picture: the lookup answers a paste only with a question that stands in it whole and whose
// own options, answer and the page's decorations account for all the rest; questions sharing a
// stem are counted together, and the paste's options choose among them.
#include "search/LookupFragment.h"
#include "search/QuestionLookup.h"
#include "search/QuestionTable.h"

#include <QTest>

#include <memory>

namespace {

// Row numbers are storage order.
QList<Question> smallBank()
{
    return {
        {"保密", "绝密级国家秘密的保密期限，除另有规定外，一般不超过（  ）年。", "10;20;30;50",
         "C"},                                                                           // 0
        {"常识", "下列属于我国法定节假日的是（ ）。", "春节;植树节;教师节;母亲节", "A"}, // 1
        {"常识", "下列属于我国法定节假日的是( )。", "劳动节;护士节;记者节;父亲节", "A"}, // 2
        {"安全", "以下最有可能是钓鱼邮件特征的是（ ）。",
         "发件人地址与官方地址仅有一两个字符不同;邮件使用单位统一签名;邮件内容为工作安排;"
         "邮件来自已知同事",
         "A"},                                                     // 3
        {"综合", "下列说法中（ ）是正确的", "甲;乙", "A"},         // 4
        {"综合", "下列说法中（ ）是正确的，请选择", "甲;乙", "B"}, // 5, holds row 4
        {"标准", "我国标准分为国家标准、行业标准、地方标准和（ ）。",
         "A :企业标准 B :国际标准 C :外国标准 D :内部标准", "A"}, // 6
        {"经济", "经济学中描述投入与产出关系的是（ ）。", "\"生产函数\",\"市场秩序\",\"消费函数\"",
         "A"},                                                                      // 7
        {"法规", "在公共场所吸烟不违反相关规定。", "正确，错误", "错误"},           // 8
        {"经济", "某企业利润增长率为50%，则利润翻番约需（ ）年。", "1,2,3,4", "B"}, // 9
        {"隐私", "下列关于个人信息保护的说法", "甲;乙", "A"},                       // 10
        // The same question twice, its options in other orders, each answer by its own order.
        {"保密", "国家秘密的密级分为（ ）三级。",
         "绝密、机密、秘密;绝密、秘密、内部;机密、秘密、公开", "A"}, // 11
        {"保密", "国家秘密的密级分为(  )三级。",
         "机密、秘密、公开;绝密、机密、秘密;绝密、秘密、内部", "B"}, // 12
        {"标准", "标准的复审周期一般不超过五年。", "", "正确"},      // 13: no options stored
        // Questions of the pages photographed for the picture cases.
        {"网络", "个人信息保护的基本原则包括（  ）。",
         "\"告知同意\",\"最小必要\",\"公开透明\",\"无限期保存\"", "abc"},                    // 14
        {"保密", "任何组织和个人都有保守国家秘密的义务。", "", "正确"},                      // 15
        {"团队", "高效团队的特征不包括（ ）。", "目标明确;相互信任;各自为政;良好沟通", "C"}, // 16
        {"团队", "高效团队的特征不包括(  )。", "角色清晰;分工不明;有效领导;共同承诺", "B"},  // 17
        {"法治", "依法治国、依法执政、依法行政共同推进，法治国家、法治政府、(    )一体建设。",
         "法治社会;法治经济;法治文化;法治城市", "A"},                                        // 18
        {"职业", "职业倦怠的核心表现是（ ）。", "情绪衰竭,收入增加,职位晋升,知识更新", "A"}, // 19
        {"数字", "下列不属于新型基础设施的是（ ）。",
         "A：传统砖瓦窑，B：5G基站，C：数据中心，D：工业互联网", "A"}, // 20
        {"法治", "国家机关工作人员就职时应当依照法律规定公开进行（ ）。", "宪法宣誓,述职,体检,公示",
         "A"},                                                                            // 21
        {"创新", "创新思维的基本特征包括(   )。", "新颖性;灵活性;独创性;保守性", "ABC"},  // 22
        {"职业", "终身学习是专业技术人员适应职业变化的重要途径。", "正确，错误", "正确"}, // 23
        {"网络", "IPv6地址的长度为（ ）位。", "32;64;128;256", "C"},                      // 24
        {"数字", "区块链技术具有去中心化、不可篡改、可追溯等特点。", "", "正确"},         // 25
        {"网络", "数据出境安全评估属于网信部门的职责。", "正确;错误", "正确"},            // 26
        {"标准", "企业标准的技术要求不得高于推荐性国家标准。", "正确，错误", "错误"},     // 27
        {"团队", "团队成员的个性越相似，团队创新能力就越强。", "正确，错误", "错误"},     // 28
        {"团队", "“1+1>2”体现的是团队的（ ）。", "A :协同效应 B :从众效应 C :马太效应 D :鲶鱼效应",
         "A"},                                                                            // 29
        {"物理", "一定质量的气体温度升高时（ ）。", "压强增大;体积不变;分子数增加", "A"}, // 30
        // Its text holds the pair 宣传: 宣传 read for 宣誓 may be another word.
        {"网络", "国家网络安全宣传周的主题是（ ）。", "网络安全为人民;网络安全靠技术", "A"}, // 31
        {"心理", "下列属于心理健康标准的是（ ）。",
         "能保持良好的人际关系;从不产生消极情绪;对任何事都无所谓;回避一切压力", "A"}, // 32
        {"心理", "下列属于心理健康标准的是(  )。",
         "长期情绪低落;对自己有恰当的评价;过度依赖他人;经常失眠焦虑", "B"}, // 33
        {"科技", "云计算的服务模式主要有IaaS、PaaS和____。", "", "SaaS"},   // 34
        {"法治", "《中华人民共和国网络安全法》自(    )起施行。",
         "2017年6月1日;2016年11月7日;2018年1月1日;2017年1月1日", "A"}, // 35
        {"网络", "下列选项中，不属于对称加密算法的是（ ）。", "A :DES, B :AES, C :RSA, D :SM4",
         "C"}, // 36
        {"网络", "针对上述情况，该单位下一步最应当优先采取的综合措施是(  )。",
         "制定并落实口令、存储、软件安装和补丁管理制度，同时开展安全培训;只更换全部电脑;"
         "禁止职工使用电脑;等待上级通报后再处理",
         "A"}, // 37
        {"标准", "国际标准化组织的英文缩写是（  ）。", "\"ISO\",\"IEC\",\"ITU\",\"WTO\"",
         "a"},                                                         // 38
        {"数字", "人工智能的英文缩写是（  ）。", "AI,AR,VR,IoT", "A"}, // 39
        {"标准", "ISO 9001质量管理体系标准强调的质量管理原则包括(  )。",
         "以顾客为关注焦点;领导作用;全员积极参与;过程方法;改进;循证决策", "ABCDEF"}, // 40
        {"法治", "我国古代“礼法合治”思想强调(   )。", "德主刑辅;重刑轻罪;以刑去刑;法不阿贵",
         "A"}, // 41
        {"保密", "下列行为中，符合保密规定的是（ ）。",
         "在连接互联网的计算机上处理涉密文件;涉密笔记本电脑存放在保密柜中;通过微信传送涉密材料;"
         "将涉密U盘借给同事带回家",
         "B"}, // 42
        {"应急",
         "突发公共卫生事件发生后，责任报告单位应当在（ ）小时内向所在地县级人民政府卫生行政主管部门"
         "报告。",
         "A :1 B :2 C :6 D :12", "B"}, // 43
        {"应急",
         "某日下午，一家化工企业的储罐区突然发生泄漏并伴有刺激性气味，部分附近居民出现咳嗽、流泪等"
         "症状"
         "。企业值班人员在第一时间启动了应急预案，由于事发时正值下班高峰，周边道路车辆较多，现场情"
         "况比较"
         "复杂，但对于是否需要立即疏散周边群众、如何向当地政府报告以及怎样通报信息存在分歧。根据突"
         "发事件"
         "应对的基本要求，下列做法中最恰当的一项是(      )。",
         "立即报告当地政府并配合组织周边群众疏散，同时如实发布信息;先封锁消息，待查清原因后再报告;"
         "只处理厂区内部，不管周边群众;等泄漏自行停止后再决定",
         "A"}, // 44
    };
}

const QString kSecret =
    QStringLiteral("绝密级国家秘密的保密期限，除另有规定外，一般不超过（  ）年。");
const QString kPhishing = QStringLiteral("以下最有可能是钓鱼邮件特征的是（ ）。");

} // namespace

class TestWholePaste : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_table = std::make_unique<QuestionTable>(QuestionTable::fromRows(smallBank()));
    }

    // row -1: the guidance lines. matches: what the count line says (1: no count line).
    void paste_data()
    {
        QTest::addColumn<QString>("paste");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("matches");

        const QString radioList = QStringLiteral("2、【单选题】") + kSecret +
                                  QStringLiteral("（2分）\n○ A. 10\n○ B. 20\n○ C. 30\n○ D. 50");
        QTest::newRow("list with radio marks") << radioList << false << 0 << 1;
        QTest::newRow("cells: options on tab-separated lines")
            << kSecret + QStringLiteral("\nA\t10\nB\t20\nC\t30\nD\t50") << false << 0 << 1;
        QTest::newRow("card: badge and bare score after the text")
            << QStringLiteral("单选题 2分\n") + kSecret + QStringLiteral("\nA.10\nB.20\nC.30\nD.50")
            << false << 0 << 1;
        QTest::newRow("options inline, letters glued to numbers")
            << QStringLiteral("1、单选题") + kSecret + QStringLiteral(" A10  B20  C30  D50")
            << false << 0 << 1;
        QTest::newRow("label after the text, heading and answer line")
            << QStringLiteral("一、单选题（共10题，每题2分）\n") + kSecret +
                   QStringLiteral(" 单选题\nA、10 B、20 C、30 D、50\n我的答案：C 正确答案：C")
            << false << 0 << 1;
        QTest::newRow("options in another order and lettering")
            << kSecret + QStringLiteral("\n(A) 50\n(B) 30\n(C) 20\n(D) 10") << false << 0 << 1;
        QTest::newRow("letters glued to Chinese options, two blanks apart")
            << QStringLiteral("3. 我国标准分为国家标准、行业标准、地方标准和（ ）。\nA企业标准  "
                              "B国际标准  C外国标准  D内部标准")
            << false << 6 << 1;
        QTest::newRow("tab-separated options from a quoted list")
            << QStringLiteral(
                   "经济学中描述投入与产出关系的是（ ）。\nA生产函数\tB市场秩序\tC消费函数")
            << false << 7 << 1;
        QTest::newRow("true or false without letters")
            << QStringLiteral("5、判断题在公共场所吸烟不违反相关规定。\n正确\n错误") << false << 8
            << 1;
        QTest::newRow("true or false in one line")
            << QStringLiteral("在公共场所吸烟不违反相关规定。 对 错") << false << 8 << 1;

        // The recogniser's reading of a list with radio marks: the number misread, the marks
        // read as symbols and letters.
        const QString read = QStringLiteral(
            "?7.，以下最有可能是钓鱼邮件特征的是（ ）。\n@〇8&，发件人地址与官方地址仅有一两个字符"
            "不同\n〇8B.邮件使用单位统一签名\n〇C.邮件内容为工作安排\n〇D.邮件来自已知同事");
        QTest::newRow("picture of a radio list") << read << true << 3 << 1;
        QTest::newRow("picture of a radio list, an option misread as other words")
            << QString(read).replace(QStringLiteral("工作安排"), QStringLiteral("会议通知")) << true
            << -1 << 0;
        QTest::newRow("picture: a two-digit option the row lacks")
            << QString(radioList).replace(QStringLiteral("50"), QStringLiteral("40")) << true << -1
            << 0;

        // Same stem, other options.
        QTest::newRow("same stem, copy of the stem: both counted")
            << QStringLiteral("下列属于我国法定节假日的是( )。") << false << 2 << 2;
        QTest::newRow("same stem, numbered copy of the stem: both counted")
            << QStringLiteral("8、下列属于我国法定节假日的是【 】。") << false << 2 << 2;
        QTest::newRow("same stem, the block's options choose")
            << QStringLiteral("8、下列属于我国法定节假日的是( )。\nA. 春节\nB. 植树节\nC. 教师节")
            << false << 1 << 1;
        QTest::newRow("same stem, options in one line choose the other")
            << QStringLiteral(
                   "下列属于我国法定节假日的是（ ）。 A.劳动节 B.护士节 C.记者节 D.父亲节")
            << false << 2 << 1;
        QTest::newRow("same stem, options that fit neither")
            << QStringLiteral("下列属于我国法定节假日的是（ ）。\nA. 国庆节\nB. 元旦\nC. 端午节")
            << false << -1 << 0;

        QTest::newRow("true or false in table cells, the row without options")
            << QStringLiteral("23\t标准的复审周期一般不超过五年。\nA\t正确\tB\t错误") << false << 13
            << 1;
        // The page's order of the options says whose letters it shows.
        QTest::newRow("options in the first row's order")
            << QStringLiteral("48．国家秘密的密级分为( )三级。（1分）\n A. 绝密、机密、秘密\n B. "
                              "绝密、秘密、内部\n C. 机密、秘密、公开")
            << false << 11 << 1;
        QTest::newRow("options in the second row's order")
            << QStringLiteral("国家秘密的密级分为( )三级。 A.机密、秘密、公开 B.绝密、机密、秘密 "
                              "C.绝密、秘密、内部")
            << false << 12 << 1;
        QTest::newRow("options in an order of neither: both counted")
            << QStringLiteral(
                   "国家秘密的密级分为( )三级。\nA.绝密、秘密、内部\nB.机密、秘密、公开\n"
                   "C.绝密、机密、秘密")
            << false << 12 << 2;

        // What must not be answered.
        QTest::newRow("changed number in an option")
            << QString(radioList).replace(QStringLiteral("D. 50"), QStringLiteral("D. 40")) << false
            << -1 << 0;
        QTest::newRow("changed number in the stem")
            << QStringLiteral("9、某企业利润增长率为60%，则利润翻番约需（ ）年。\nA.1 B.2 C.3 D.4")
            << false << -1 << 0;
        QTest::newRow("negation dropped, true or false")
            << QStringLiteral("5、判断题在公共场所吸烟违反相关规定。\n正确\n错误") << false << -1
            << 0;
        QTest::newRow("bank question inside a longer absent one")
            << QStringLiteral("4、关于吸烟，在公共场所吸烟不违反相关规定。\nA.正确\nB.错误")
            << false << -1 << 0;
        QTest::newRow("true-or-false word glued to the question")
            << QStringLiteral("1、下列关于个人信息保护的说法错误的是\nA.甲\nB.乙") << false << -1
            << 0;
        QTest::newRow("number glued to the question")
            << QStringLiteral("2016在公共场所吸烟不违反相关规定。\n正确\n错误") << false << -1 << 0;
        QTest::newRow("an option changed to another word")
            << QStringLiteral("3. 我国标准分为国家标准、行业标准、地方标准和（ ）。\nA企业标准  "
                              "B国际标准  C外国标准  D行业规范")
            << false << -1 << 0;

        // Blocks the paste's accounting cannot take apart, read by the block reader: its
        // options must all be the row's.
        const QString ipv6 = QStringLiteral(
            "(35)IPv6地址的长度为（ ）位。（2.0分）\n A. 32\n B. 64\n C. 128\n D. 256");
        QTest::newRow("block with a number of the row's options changed")
            << QString(ipv6).replace(QStringLiteral("32"), QStringLiteral("33")) << false << -1
            << 0;
        QTest::newRow("block whose options run across the row's")
            << QString(ipv6).replace(QStringLiteral("64\n C. 128"), QStringLiteral("641\n C. 28"))
            << false << -1 << 0;
        QTest::newRow("block with an option of Latin letters changed")
            << QStringLiteral("(36)下列选项中，不属于对称加密算法的是（ ）。[3分]\n A. 3DES\n B. "
                              "AES\n C. RSA\n D. SM4")
            << false << -1 << 0;
        QTest::newRow("block with the row's options, a score in brackets")
            << QStringLiteral("(36)下列选项中，不属于对称加密算法的是（ ）。[3分]\n A. DES\n B. "
                              "AES\n C. RSA\n D. SM4")
            << false << 36 << 1;
        QTest::newRow("block with one of the row's options cut at its comma")
            << QStringLiteral(
                   "42.针对上述情况，该单位下一步最应当优先采取的综合措施是(  )。\n"
                   "A、制定并落实口令、存储、软件安装和补丁管理制度\nB、同时开展安全培训\n"
                   "C、只更换全部电脑\nD、禁止职工使用电脑\nE、等待上级通报后再处理")
            << false << 37 << 1;
        QTest::newRow("block showing a part of one of the row's options")
            << QStringLiteral("国家秘密的密级分为( )三级。\nA.绝密、机密\nB.绝密、秘密、内部\n"
                              "C.机密、秘密、公开")
            << false << -1 << 0;

        // One question a prefix of another.
        QTest::newRow("the longer of two questions, one a prefix of the other")
            << QStringLiteral("6、下列说法中（ ）是正确的，请选择\nA.甲\nB.乙") << false << 5 << 1;
        QTest::newRow("the shorter, nothing else: the longer one is counted too")
            << QStringLiteral("6、下列说法中( )是正确的（2分）") << false << 4 << 2;
    }
    void paste()
    {
        QFETCH(QString, paste);
        QFETCH(bool, picture);
        QFETCH(int, row);
        QFETCH(int, matches);
        const LookupResult result = QuestionLookup::run(
            *m_table, lookupFragment(paste), picture ? PasteSource::Picture : PasteSource::Typed);
        QCOMPARE(result.row, qsizetype(row));
        if (row < 0)
            return;
        QCOMPARE(result.matches, qsizetype(matches));
        // Stepping reaches every question counted, each once.
        QList<qsizetype> reached = {result.row};
        for (qsizetype next = QuestionLookup::olderMatch(*m_table, result, result.row); next >= 0;
             next = QuestionLookup::olderMatch(*m_table, result, next)) {
            QVERIFY(!reached.contains(next));
            reached.append(next);
        }
        QCOMPARE(reached.size(), qsizetype(matches));
    }

    // Text the recogniser read from pictures of whole questions on exam pages (bench/pages),
    // each layout, as 截图识题 looks it up: the question's own text stands in it whole, and
    // the rest is its options, misread now and then, the page's decorations and the marks the
    // recogniser makes of radio buttons, check boxes and cell borders. The same reading with
    // its meaning changed gets the guidance. row -1: the guidance lines.
    // kind: how the question was found; Similar when its own text was misread, which the
    // answer box marks.
    void picture_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("row");
        QTest::addColumn<LookupResult::Kind>("kind");
        const auto asRead = LookupResult::Kind::Exact;
        const auto byLookalikes = LookupResult::Kind::Similar;

        const QString checkBoxes = QStringLiteral(
            "8.个人信息保护的基本原则包括()。\n口A.告知同意\n口B.最小必要\n口C.公开透明\n口D."
            "无限期保存");
        QTest::newRow("radio: check boxes read as 口") << checkBoxes << 14 << asRead;
        const QString radios =
            QStringLiteral("9.终身学习是专业技术人员适应职业变化的重要途径。\n外和.正确\n辐B.错误");
        QTest::newRow("radio: buttons and letters read as Chinese") << radios << 23 << asRead;
        const QString cells = QStringLiteral(
            "31高效团队的特征不包括( )。（2分）\nA角色清晰B分工不明\nC有效领导D共同承诺");
        QTest::newRow("table: the cell's number glued to the question, two options a line")
            << cells << 17 << asRead;
        const QString numberRead = QStringLiteral(
            "寺依法治国、依法执政、依法行政共同推进，法治国家、法治政府、( )一体\n建设。（3分）\n"
            "A.法治社会\nB.法治经济\nC.法治文化\nD.法治城市");
        QTest::newRow("table: the cell's number read as a character") << numberRead << 18 << asRead;
        const QString card = QStringLiteral("【单选题】3分\n第16题职业倦怠的核心表现是( )。\nA.人"
                                            "情绪衰竭\nB.收入增加\nC.职位晋升\nD.知识更新");
        QTest::newRow("card: badge line, a stray character before an option")
            << card << 19 << asRead;
        const QString misread = QStringLiteral(
            "【单选题】3分\n39.下列不属于新型基础设施的是( )。\nA.A:传统砖瓦富\nB.B: "
            "5G基站\nC.C:数据中心\nD.D:工业互联网");
        QTest::newRow("card: a look-alike misread in an option") << misread << 20 << asRead;
        const QString inlineOptions = QStringLiteral(
            "23.国家机关工作人员就职时应当依照法律规定公开进行)。\nA宪法宣暂B述职5体检D公示");
        QTest::newRow("inline: a misread letter and option") << inlineOptions << 21 << asRead;
        const QString anticopy = QStringLiteral(
            "20、单选题IPv6地址的长度为〈()位。3分\n@A、32\n旬B、64\nO C、128\nO D、256");
        QTest::newRow("quiz: label and score around the question, marks before options")
            << anticopy << 24 << asRead;
        const QString quiz =
            QStringLiteral("42、判断题任何组织和个人都有保守国家秘密的义务。1分\n日正确\n四错误");
        QTest::newRow("quiz: true or false behind marks read as 日 and 四") << quiz << 15 << asRead;
        const QString labelAfter = QStringLiteral(
            "21、创新思维的基本特征包括( )。多选题\n上A、新颖性\n四B、灵活性\n四C、独创性\n罩D、"
            "保守性");
        QTest::newRow("quiz: label after the question, four marks") << labelAfter << 22 << asRead;

        const QString misreadQuestion = QStringLiteral(
            "11、判断题区块链技术具有去中心化、不可自改、可追溯等特点。2分\n外正确名错误");
        QTest::newRow("quiz: the question misread by a look-alike")
            << misreadQuestion << 25 << byLookalikes;
        const QString strayInQuestion = QStringLiteral(
            "【判断题】2分\n第40题数据出境安全评估属于网信和部门的职责。\nA.正确\nB.错误");
        QTest::newRow("card: a stray character read into the question")
            << strayInQuestion << 26 << byLookalikes;
        QTest::newRow("quiz: marks between true and false on one line")
            << QStringLiteral(
                   "33、判断题”2分\n企业标准的技术要求不得高于推荐性国家标准。\n目正确目错误")
            << 27 << asRead;
        QTest::newRow("card: badge and score misread on the line above")
            << QStringLiteral("【判断题】劳值:5\n13，团队成员的个性越相似，团队创新能力就越强。\nA."
                              "正确\nB.错误")
            << 28 << asRead;
        const QString oneOptionMisread = QStringLiteral(
            "31、“1+1>2”体现的是团队的〈《)。（2.0分）\n@〇A，协同效应\n〇B.从众效应\n"
            "〇C.马太效应\n〇D.锥鱼效应");
        QTest::newRow("radio: one character of one option read as one the recogniser makes of it")
            << oneOptionMisread << 29 << asRead;
        const QString lastOptionMisread = QStringLiteral(
            "30.我国古代“礼法合治”思想强调( )。\nA.德主刑畏B.重刑轻罪5.以刑去刑D.法不阿贵");
        QTest::newRow("inline: the last character of an option misread")
            << lastOptionMisread << 41 << asRead;
        QTest::newRow("inline: options of Latin letters read with 1 for I")
            << QStringLiteral("(20)国际标准化组织的英文缩写是〈)。\nA.1SO B.1EC C.ITU D. WTO") << 38
            << asRead;
        QTest::newRow("table: a number word read before an option of digits")
            << QStringLiteral("22，【单选题】绝密级国家秘密的保密期限'除另有规定外，一般不超过《}》"
                              "年。（3分）\n丰10\nB: 20\nC 30\n六50")
            << 0 << asRead;
        const QString gas = QStringLiteral(
            "5.一定质量的气体温度升高时( )。\n口A.压强增大\n口B.体积不变\n口C.分子数增加");
        QTest::newRow("radio: check boxes before options") << gas << 30 << asRead;

        QTest::newRow("quiz: a score of one point read as !分, one letter missing")
            << QStringLiteral("15、单选题下列属于心理健康标准的是( )。!分\n8长期情绪低落B对自己有"
                              "恰当的评价过度依赖他人0经常失眠焦虑")
            << 33 << asRead;
        QTest::newRow("radio: a mark inside an option read as a character")
            << QStringLiteral("48．国家秘密的密级分为( )三级。（1分）\nA.绝密、机密、秘密\n"
                              "B.绝密和秘密、内部\nC.机密、秘密、公开")
            << 11 << asRead;
        const QString longQuestionMisread = QStringLiteral(
            "【单选题】1分\n(27)"
            "某日下午，一家化工企业的储缸区突然发生泄漏并伴有刺激性气味，部分附近居民"
            "出现咳嗽、流泪等症状。企业值班人员在第一时间启动\n了应急预案，由于事发时正值下班高峰，"
            "周边道路"
            "车辆较多，现场情况比较复杂，但对于是否需要立即疏散周边群众、如何向当地政府报告\n以及怎"
            "样通报信"
            "息存在分歧。根据突发事件应对的基本要求，下列做法中最恰当的一项是( "
            ")。\nA.立即报告当地政府并配"
            "合组织周边群众疏散，同时如实发布信息\nB.先封锁消息，待查清原因后再报告\nC."
            "只处理厂区内部，不"
            "管周边群众\nD.等泄漏自行停止后再决定");
        QTest::newRow("card: the question misread by a look-alike, its options as they are")
            << longQuestionMisread << 44 << byLookalikes;
        const QString latin = QStringLiteral("15.云计算的服务模式主要有laaS、PaaS和_ _。");
        QTest::newRow("inline: a capital I read as l") << latin << 34 << byLookalikes;
        const QString datesInline = QStringLiteral(
            "35.《中华人民共和国网络安全法》自( )起施行。\n(A) 2017年6月1日(B) 2016年11月?日(C) "
            "2018年1月:1日(D)2017年1月:日");
        QTest::newRow("inline: a digit of two dates read as marks") << datesInline << 35 << asRead;
        const QString dateRadio = QStringLiteral(
            "41.《中华人民共和国网络安全法》自( )起施行。（2.0分）\n上A. 2017年6月:日\n"
            "四B.2016年11月7日\n目c.2018年1月1日\n全D. 2017年1月1日");
        QTest::newRow("radio: a digit of a date read as a colon") << dateRadio << 35 << asRead;

        // The same readings with their meaning changed.
        QTest::newRow("another Latin letter")
            << QString(latin).replace(QStringLiteral("PaaS"), QStringLiteral("SaaS")) << -1
            << asRead;
        QTest::newRow("question misread by a character that is no look-alike")
            << QString(misreadQuestion).replace(QStringLiteral("可追溯"), QStringLiteral("难追溯"))
            << -1 << asRead;
        QTest::newRow("negation read into the question")
            << QString(strayInQuestion)
                   .replace(QStringLiteral("评估属于"), QStringLiteral("评估不属于"))
            << -1 << asRead;
        QTest::newRow("option with one half of an opposite for the other")
            << QString(gas).replace(QStringLiteral("压强增大"), QStringLiteral("压强减大")) << -1
            << asRead;
        QTest::newRow("two options each with another character")
            << QString(oneOptionMisread).replace(QStringLiteral("从众"), QStringLiteral("从仆"))
            << -1 << asRead;
        QTest::newRow("a two-character option with another character")
            << QString(inlineOptions).replace(QStringLiteral("述职"), QStringLiteral("述耳")) << -1
            << asRead;
        QTest::newRow("a short option more, between two of the row's")
            << QString(checkBoxes)
                   .replace(QStringLiteral("口B.最小必要"),
                            QStringLiteral("口B.其他\n口C.最小必要"))
            << -1 << asRead;
        QTest::newRow("negation before an option")
            << QString(checkBoxes).replace(QStringLiteral("A.告知"), QStringLiteral("A.不告知"))
            << -1 << asRead;
        QTest::newRow("number word glued to an option")
            << QString(labelAfter)
                   .replace(QStringLiteral("B、灵活性"), QStringLiteral("B、三灵活性"))
            << -1 << asRead;
        QTest::newRow("a short option more, between two of the row's")
            << QString(checkBoxes)
                   .replace(QStringLiteral("口B.最小必要"),
                            QStringLiteral("口B.其他\n口C.最小必要"))
            << -1 << asRead;
        QTest::newRow("changed number in an option")
            << QString(anticopy).replace(QStringLiteral("256"), QStringLiteral("512")) << -1
            << asRead;
        QTest::newRow("digit put inside a number option")
            << QString(anticopy).replace(QStringLiteral("128"), QStringLiteral("1208")) << -1
            << asRead;
        QTest::newRow("negation dropped from the question")
            << QString(cells).replace(QStringLiteral("不包括"), QStringLiteral("包括")) << -1
            << asRead;
        QTest::newRow("an option read as another word the bank holds")
            << QString(inlineOptions).replace(QStringLiteral("宣暂"), QStringLiteral("宣传")) << -1
            << asRead;
        QTest::newRow("an option of another question")
            << QString(card).replace(QStringLiteral("知识更新"), QStringLiteral("角色清晰")) << -1
            << asRead;
        QTest::newRow("question inside a longer one behind a stray character")
            << QString(quiz).replace(QStringLiteral("判断题任何"), QStringLiteral("判断题从今任何"))
            << -1 << asRead;
        QTest::newRow("another digit in a date beside one read as a mark")
            << QString(datesInline)
                   .replace(QStringLiteral("2017年6月1日"), QStringLiteral("2017年6月2日"))
            << -1 << asRead;
        QTest::newRow("two digits of one date read as marks")
            << QString(dateRadio).replace(QStringLiteral("6月:日"), QStringLiteral("?月:日")) << -1
            << asRead;
        QTest::newRow("a word of a date read as a mark")
            << QString(dateRadio).replace(QStringLiteral("6月:日"), QStringLiteral("6?1日")) << -1
            << asRead;
        QTest::newRow("a digit of a date missing, no mark in its place")
            << QString(dateRadio).replace(QStringLiteral("6月:日"), QStringLiteral("6月日")) << -1
            << asRead;
        QTest::newRow("a digit read as a point inside a number")
            << QString(dateRadio).replace(QStringLiteral("2016年11月"),
                                          QStringLiteral("2016年1.月"))
            << -1 << asRead;
        QTest::newRow("the question misread, and an option read as another character as well")
            << QString(longQuestionMisread).replace(QStringLiteral("厂区"), QStringLiteral("广区"))
            << -1 << asRead;
        // Pictures of questions with one option changed, as the recogniser read them.
        QTest::newRow("an option with a character the recogniser never made of the bank's")
            << QStringLiteral(
                   "49、下列行为中，符合保密规定的是〈)。（1分）\n"
                   "目A.在连接互联网的计算机上处理涉密文件\n全B.涉密笔记本电脑存放在保密柜中\n"
                   "目5.通过微博传送涉密材料\n鲁D.将涉密U盘借给同事带回家")
            << -1 << asRead;
        QTest::newRow("a character put inside an option where it has no mark")
            << QStringLiteral(
                   "49、下列行为中，符合保密规定的是〈)。（1分）\n"
                   "目A.在连接互联网的计算机上处理涉密文件\n全B.涉密笔记本电脑存放在保密柜中\n"
                   "目5.通过微信群传送涉密材料\n鲁D.将涉密U盘借给同事带回家")
            << -1 << asRead;
        QTest::newRow("an opposite word in an option")
            << QStringLiteral("10. ISO 9001质量管理体系标准强调的质量管理原则包括( )。（2分）\n"
                              "A.以顾客为关注焦点\nB.领导作用\nC.全员消极参与\nD.过程方法\nE.改进\n"
                              "F.循证决策")
            << -1 << asRead;
        QTest::newRow("a Latin option changed beside one misread")
            << QStringLiteral("36 [单选]人工智能的英文缩写是( )。（2.0分）\nA Ar B AR\nC VR D IoV")
            << -1 << asRead;
        QTest::newRow("an option of digits changed and read as letters")
            << QStringLiteral(
                   "【单选题】2分\n13、突发公共卫生事件发生后，责任报告单位应当在〈)小时内"
                   "向所在地县级人民政府卫生行政主管部门报告。\nA.1\nB.2\nC.6\nDex")
            << -1 << asRead;
        QTest::newRow("a Latin option with another letter")
            << QStringLiteral("(20)国际标准化组织的英文缩写是〈)。\nA.1SO B.1EC C.ITU D. WTA") << -1
            << asRead;
        QTest::newRow("number before a question that a number belongs to")
            << QStringLiteral("3位IPv6地址的长度为〈()位。\nA、32\nB、64\nC、128\nD、256") << -1
            << asRead;
    }
    void picture()
    {
        QFETCH(QString, read);
        QFETCH(int, row);
        QFETCH(LookupResult::Kind, kind);
        const LookupResult result =
            QuestionLookup::run(*m_table, lookupFragment(read), PasteSource::Picture);
        QCOMPARE(result.row, qsizetype(row));
        if (row < 0)
            return;
        QCOMPARE(result.matches, qsizetype(1));
        QCOMPARE(result.kind == LookupResult::Kind::Similar, kind == LookupResult::Kind::Similar);
    }

    // A literal copy of a question no other one shares looks exactly as before: no note, no
    // count, nothing to step to.
    void literalUniqueCopyIsUnchanged()
    {
        const LookupResult result = QuestionLookup::run(*m_table, kPhishing);
        QCOMPARE(result.row, qsizetype(3));
        QCOMPARE(result.kind, LookupResult::Kind::Exact);
        QVERIFY(!result.fromBlock);
        QCOMPARE(result.matches, qsizetype(1));
        QCOMPARE(QuestionLookup::olderMatch(*m_table, result, result.row), qsizetype(-1));
    }

    // A paste that holds more questions than a block does, each apart from the others, is a
    // list, and the pass stops probing it early; but questions standing inside a longer one
    // are not apart, however many: a long question made of 300 shorter ones is still found.
    void manyQuestionsInsideOneAreNoList()
    {
        QList<Question> rows;
        QString longest;
        for (int i = 0; i < 300; ++i) {
            QString text;
            for (int k = 0; k < 4; ++k)
                text += QChar(char16_t(0x4E00 + 4 * i + k));
            rows.append({"短", text, "甲;癸", "A"});
            longest += text;
        }
        rows.append({"长", longest, "甲;癸", "A"});
        const QuestionTable table = QuestionTable::fromRows(rows);

        // Options without letters, which the block reader does not take apart.
        const QString paste = u"1、"_qs + longest + u"\n甲\n癸"_qs;
        const LookupResult result = QuestionLookup::run(table, lookupFragment(paste));
        QCOMPARE(result.row, qsizetype(300));
    }

    // A row's option with no words ("……") is one a picture cannot show: looking for it misread
    // read before the start of the paste.
    void pictureOfQuestionWithAnOptionWithoutWords()
    {
        const QuestionTable table = QuestionTable::fromRows(
            {{"常识", "下列哪一项是水果（ ）。", "苹果;白菜;……;土豆", "A"}});
        const QString read = u"1、下列哪一项是水果（ ）。\nA. 苹果\nB. 白菜\nD. 土豆"_qs;
        const LookupResult result =
            QuestionLookup::run(table, lookupFragment(read), PasteSource::Picture);
        QCOMPARE(result.row, qsizetype(0));
    }

private:
    std::unique_ptr<QuestionTable> m_table;
};

QTEST_GUILESS_MAIN(TestWholePaste)
#include "tst_wholepaste.moc"
