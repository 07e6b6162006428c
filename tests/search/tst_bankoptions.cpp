// The options column cut into option texts, against the regular expression the cut was first
// written as: the hand-written cut must give the same texts for every way banks write options,
// and for random mixes of the characters that matter to it (marks, separators, ASCII and other
// blanks, letters next to them).
#include "search/BankOptions.h"

#include <QRegularExpression>
#include <QtTest>

#include <random>

namespace {

QStringList cutByExpression(const QString &options)
{
    static const QRegularExpression cut(QStringLiteral(
        "[;；|\\n\\r\\t\"]|,|\\s{2,}|(?:^|(?<=[\\s,，;；]))[A-Ha-h]\\s*[.．、:：)）]"));
    QStringList texts;
    for (const QString &piece : options.split(cut, Qt::SkipEmptyParts)) {
        const QString text = piece.trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

} // namespace

class TestBankOptions : public QObject {
    Q_OBJECT

private slots:
    void cutsAsTheExpression_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("semicolons") << u"甲;乙；丙"_qs << QStringList{u"甲"_qs, u"乙"_qs, u"丙"_qs};
        QTest::newRow("quoted, commas")
            << u"\"生产函数\",\"市场秩序\""_qs << QStringList{u"生产函数"_qs, u"市场秩序"_qs};
        QTest::newRow("letter marks")
            << u"A :企业标准 B :国际标准 C：外国标准"_qs
            << QStringList{u"企业标准"_qs, u"国际标准"_qs, u"外国标准"_qs};
        // A full-width comma is no cut, but a mark may follow it.
        QTest::newRow("marks after commas")
            << u"A、甲，B）乙,c.丙"_qs << QStringList{u"甲，"_qs, u"乙"_qs, u"丙"_qs};
        QTest::newRow("two blanks") << u"正确  错误"_qs << QStringList{u"正确"_qs, u"错误"_qs};
        QTest::newRow("one blank stays") << u"不超过 30年"_qs << QStringList{u"不超过 30年"_qs};
        QTest::newRow("letter inside a word")
            << u"维生素A.;U盘"_qs << QStringList{u"维生素A."_qs, u"U盘"_qs};
        QTest::newRow("full-width blanks trimmed, not cut")
            << u"\u3000甲\u3000\u3000乙\u3000"_qs << QStringList{u"甲\u3000\u3000乙"_qs};
        QTest::newRow("tab then blank") << u"甲\t 乙"_qs << QStringList{u"甲"_qs, u"乙"_qs};
        QTest::newRow("nothing") << QString() << QStringList();
    }

    void cutsAsTheExpression()
    {
        QFETCH(QString, options);
        QFETCH(QStringList, texts);

        QCOMPARE(cutByExpression(options), texts);
        QCOMPARE(bankOptionTexts(options), texts);
    }

    void randomMixesCutAsTheExpression()
    {
        const QString alphabet =
            u"甲乙AaBbHhIi ,，;；|\n\r\t\"\u000B\u000C\u00A0\u0085\u3000.．、:：)）"_qs;
        std::mt19937 random(3);
        for (int i = 0; i < 20000; ++i) {
            QString options;
            const int length = int(random() % 16);
            for (int k = 0; k < length; ++k)
                options += alphabet[qsizetype(random() % quint32(alphabet.size()))];
            QCOMPARE(bankOptionTexts(options), cutByExpression(options));
        }
    }
};

QTEST_APPLESS_MAIN(TestBankOptions)
#include "tst_bankoptions.moc"
