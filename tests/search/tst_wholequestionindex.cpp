// The index of whole questions against the plainest search there is: every question compared
// with every stretch of a paste. The index probes a paste in batches of positions and lists
// short questions apart from long ones, so a question at a batch's edge, at the paste's end or
// of just the prefix's length is where a fault would hide; small alphabets make such
// placements many.
#include "search/PackedTexts.h"
#include "search/WholeQuestionIndex.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <random>
#include <tuple>

namespace {

using Placement = WholeQuestionIndex::Placement;

QString randomText(std::mt19937 &random, const QString &alphabet, qsizetype length)
{
    QString text;
    for (qsizetype i = 0; i < length; ++i)
        text += alphabet[qsizetype(random() % quint32(alphabet.size()))];
    return text;
}

// Every question standing whole in the paste, in the order the index gives them: by position,
// then questions shorter than the prefix before longer ones, then the newest row first.
QList<std::tuple<qsizetype, qsizetype, qsizetype>> placedByScan(const QStringList &questions,
                                                                const QString &paste)
{
    QList<std::tuple<qsizetype, qsizetype, qsizetype>> placed;
    for (qsizetype at = 0; at < paste.size(); ++at) {
        for (qsizetype row = questions.size() - 1; row >= 0; --row) {
            const QString &q = questions[row];
            if (q.size() >= WholeQuestionIndex::kShortest &&
                QStringView(paste).mid(at).startsWith(q))
                placed.append({at, std::min(q.size(), WholeQuestionIndex::kPrefix), row});
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    return placed;
}

} // namespace

class TestWholeQuestionIndex : public QObject {
    Q_OBJECT

private slots:
    void findsWhatAScanFinds_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::addColumn<int>("longestQuestion");

        // Nearly every stretch of 4 to 7 units is a question: placements at every position.
        QTest::newRow("three units, short questions") << u"甲乙丙"_qs << 12;
        QTest::newRow("three units, long questions") << u"甲乙丙"_qs << 40;
        QTest::newRow("thirty units")
            << u"一二三四五六七八九十天地人日月山水火木金土上下左右abc12"_qs << 24;
    }

    void findsWhatAScanFinds()
    {
        QFETCH(QString, alphabet);
        QFETCH(int, longestQuestion);

        std::mt19937 random(7);
        QStringList questions;
        auto texts = std::make_shared<PackedTexts>();
        for (int row = 0; row < 800; ++row) {
            // Lengths 1 to longestQuestion, the short ones most often; some rows repeat an
            // earlier one, so that one stretch is several rows.
            const qsizetype length =
                1 + qsizetype(random() % quint32(random() % 2 ? 8 : longestQuestion));
            const QString text = row > 0 && random() % 10 == 0
                                     ? questions[qsizetype(random() % quint32(row))]
                                     : randomText(random, alphabet, length);
            questions.append(text);
            texts->append(text);
        }
        const WholeQuestionIndex index(texts);

        QString scratch;
        for (int i = 0; i < 200; ++i) {
            // Pastes of every length up to a few batches of positions, made of the questions
            // themselves and of other text.
            QString paste;
            const qsizetype length = qsizetype(random() % 150);
            while (paste.size() < length)
                paste += random() % 2 ? questions[qsizetype(random() % quint32(questions.size()))]
                                      : randomText(random, alphabet, 1 + random() % 5);
            paste.truncate(length);

            const auto expected = placedByScan(questions, paste);
            std::vector<Placement> placed;
            QVERIFY(index.find(paste, 1'000'000, placed));
            QList<std::tuple<qsizetype, qsizetype, qsizetype>> found;
            for (const Placement &p : placed) {
                // A hash collision may place a question where it is not; confirming drops it.
                if (index.confirms(paste, p, scratch))
                    found.append({p.at, std::min(p.length, WholeQuestionIndex::kPrefix), p.row});
            }
            QCOMPARE(found, expected);

            // One question more than the caller takes: no partial truth.
            if (!placed.empty()) {
                std::vector<Placement> some;
                QVERIFY(!index.find(paste, qsizetype(placed.size()) - 1, some));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestWholeQuestionIndex)
#include "tst_wholequestionindex.moc"
