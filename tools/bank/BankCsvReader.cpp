/*
 * Reads a question bank from CSV in two passes over a device that a caller-given factory opens
 * anew each time. The first pass maps the header's titles to the five known columns and turns each
 * record into a checked row. It also rejects repeated texts and numbers while tracking the highest
 * number given. Texts are compared by hash first and re-read from their earlier offset only when
 * hashes meet. The second pass reads the records again, gives numberless rows fresh numbers and
 * hands each row to the sink, so the sink sees rows only after every record has passed the first
 * pass's checks.
 */
#include "BankCsvReader.h"

#include "CsvParser.h"
#include "CsvRecordSource.h"
#include "jet/BankInputError.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QMultiHash>

#include <array>
#include <limits>
#include <memory>

namespace {

// Indices into columnNames() and into the array locateColumns returns; ColumnCount is also the
// field count every record must have.
enum Column { Subject, Text, Options, Answer, Number, ColumnCount };

const std::array<QString, ColumnCount> &columnNames()
{
    static const std::array<QString, ColumnCount> names = {
        QStringLiteral("科目"), QStringLiteral("题目内容"), QStringLiteral("选项"),
        QStringLiteral("标准答案"), QStringLiteral("编号")};
    return names;
}

// Message prefix: where("bank.csv", 12) gives "bank.csv:12: ".
QString where(const QString &name, int line)
{
    return QStringLiteral("%1:%2: ").arg(name).arg(line);
}

// A value as a message shows it: a long one cut, so that a field of a gigabyte makes a line.
QString shown(const QString &value)
{
    constexpr qsizetype kLongest = 40;
    return value.size() <= kLongest ? value : value.left(kLongest) + QStringLiteral("…");
}

// Maps each column to the index of its field in the header, e.g. a header listing 编号 first gives
// at[Number] == 0. A null title becomes an empty string and so counts as unknown.
std::array<int, ColumnCount> locateColumns(const CsvParser::Record &header, const QString &name)
{
    std::array<int, ColumnCount> at;
    // -1 marks a column not yet seen, both for the duplicate check and for the final check that
    // all five appear.
    at.fill(-1);
    for (int f = 0; f < header.fields.size(); ++f) {
        const QString title = header.fields[f].value_or(QString());
        int column = -1;
        for (int c = 0; c < ColumnCount; ++c)
            if (columnNames()[c] == title)
                column = c;
        if (column < 0)
            throw BankInputError(
                where(name, header.line) +
                QStringLiteral("unknown column \"%1\" in the header").arg(shown(title)));
        if (at[column] >= 0)
            throw BankInputError(
                where(name, header.line) +
                QStringLiteral("column \"%1\" appears twice in the header").arg(shown(title)));
        at[column] = f;
    }
    for (int c = 0; c < ColumnCount; ++c)
        if (at[c] < 0)
            throw BankInputError(
                where(name, header.line) +
                QStringLiteral("the header lacks the column \"%1\"").arg(columnNames()[c]));
    return at;
}

void checkTextLength(const std::optional<QString> &value, int column, int line, const QString &name)
{
    // A null value passes; only a present one longer than kTextLimit throws.
    if (value && value->size() > BankCsvReader::kTextLimit)
        throw BankInputError(where(name, line) +
                             QStringLiteral("\"%1\" holds %2 characters; a Text column takes at "
                                            "most %3")
                                 .arg(columnNames()[column])
                                 .arg(value->size())
                                 .arg(BankCsvReader::kTextLimit));
}

// One data record as a row, checked on its own: fields, lengths, the key's presence and the
// number's form. Whether the key or the number repeats is the caller's to check.
BankRecord toRow(const CsvParser::Record &record, const std::array<int, ColumnCount> &at,
                 const QString &name)
{
    // Checked before any field is indexed, so the positions in `at`, all below ColumnCount, stay
    // within the record.
    if (record.fields.size() != ColumnCount)
        throw BankInputError(where(name, record.line) +
                             QStringLiteral("%1 fields where the header has %2")
                                 .arg(record.fields.size())
                                 .arg(int(ColumnCount)));
    BankRecord row;
    row.line = record.line;
    row.subject = record.fields[at[Subject]];
    row.options = record.fields[at[Options]];
    row.answer = record.fields[at[Answer]];
    checkTextLength(row.subject, Subject, record.line, name);
    checkTextLength(row.answer, Answer, record.line, name);
    const std::optional<QString> &text = record.fields[at[Text]];
    // Both null and empty are refused, so every row carries a non-empty key for the duplicate
    // check.
    if (!text || text->isEmpty())
        throw BankInputError(where(name, record.line) +
                             QStringLiteral("\"题目内容\" is empty; it is the primary key and "
                                            "must hold a text"));
    row.text = *text;
    // A null number leaves row.number as it is, for the second pass to fill in.
    if (const std::optional<QString> &number = record.fields[at[Number]]) {
        bool ok = false;
        // toInt fails on anything that is not a whole number or lies outside qint32; with value <=
        // 0 this also refuses "0" and "-5".
        const qint32 value = number->toInt(&ok);
        if (!ok || value <= 0)
            throw BankInputError(where(name, record.line) +
                                 QStringLiteral("\"编号\" is \"%1\"; it must be a whole "
                                                "number from 1 to 2147483647")
                                     .arg(shown(*number)));
        row.number = value;
    }
    return row;
}

// Where a question's text was first seen, found again by the text's hash: the texts
// themselves are not kept, so two texts of one hash are compared by reading the first again.
struct SeenText {
    // Where to rewind the source so that its next record is the earlier row again.
    qint64 offset;
    // Line of that earlier row, for rewind and for the error message.
    int line;
};

// Both passes over a source; `open` gives a fresh device on it each time it is called.
void readSource(const std::function<std::unique_ptr<QIODevice>()> &open, const QString &name,
                const BankCsvReader::RowSink &sink)
{
    std::array<int, ColumnCount> at;
    // Highest given number plus one, kept in 64 bits so that a given 2147483647 yields 2147483648
    // rather than overflowing.
    qint64 next = 1;
    {
        const std::unique_ptr<QIODevice> device = open();
        CsvRecordSource source(device.get(), name);
        const std::optional<CsvParser::Record> header = source.next();
        if (!header)
            throw BankInputError(where(name, 1) + QStringLiteral("the header row is missing"));
        at = locateColumns(*header, name);

        // Declared before `earlier` so that it is destroyed after the source that reads from it.
        // Both are opened only when a hash first collides, and are then reused.
        std::unique_ptr<QIODevice> again;
        std::optional<CsvRecordSource> earlier;
        QMultiHash<size_t, SeenText> texts;
        QHash<qint32, int> numbers;
        while (const std::optional<CsvParser::Record> record = source.next()) {
            const BankRecord row = toRow(*record, at, name);
            const size_t hash = qHash(row.text);
            // Walks every earlier text sharing this hash; a hash match alone is not taken as a
            // repeat.
            for (auto it = texts.constFind(hash); it != texts.constEnd() && it.key() == hash;
                 ++it) {
                if (!earlier) {
                    again = open();
                    earlier.emplace(again.get(), name);
                }
                // Re-reads the earlier record and parses it the same way, so both texts are
                // compared in the same form.
                earlier->rewind(it->offset, it->line);
                if (toRow(*earlier->next(), at, name).text == row.text)
                    throw BankInputError(where(name, row.line) +
                                         QStringLiteral("\"题目内容\" repeats the question of "
                                                        "line %1; the primary key must be unique")
                                             .arg(it->line));
            }
            // Recorded after the comparisons, so a row is never compared with itself.
            texts.insert(hash, SeenText{source.lastOffset(), row.line});
            // toRow stores only numbers of 1 or more, so a 0 here is a row that toRow gave no
            // number.
            if (row.number != 0) {
                if (const auto seen = numbers.constFind(row.number); seen != numbers.constEnd())
                    throw BankInputError(where(name, row.line) +
                                         QStringLiteral("\"编号\" %1 repeats the number of "
                                                        "line %2")
                                             .arg(row.number)
                                             .arg(*seen));
                numbers.insert(row.number, row.line);
                // E.g. given numbers 3 and 7 leave next at 8, so unnumbered rows then get 8, 9 and
                // so on.
                next = qMax<qint64>(next, qint64(row.number) + 1);
            }
        }
    }
    // Rows without a number get the next ones after the highest given, as Access would hand
    // them out; given numbers keep their gaps.
    const std::unique_ptr<QIODevice> device = open();
    CsvRecordSource source(device.get(), name);
    // Skips the header, which the first pass already checked.
    source.next();
    while (const std::optional<CsvParser::Record> record = source.next()) {
        // Parsed again because the first pass keeps only hashes, offsets and numbers, not rows.
        BankRecord row = toRow(*record, at, name);
        if (row.number == 0) {
            // Reached only when the given numbers end at the top of the range; rows already handed
            // to the sink stay handed on.
            if (next > std::numeric_limits<qint32>::max())
                throw BankInputError(where(name, row.line) +
                                     QStringLiteral("no AutoNumber is left for \"编号\""));
            row.number = qint32(next++);
        }
        sink(row);
    }
}

} // namespace

void BankCsvReader::readFile(const QString &path, const RowSink &row)
{
    readSource(
        [&path]() -> std::unique_ptr<QIODevice> {
            // The factory opens the file anew on every call: once per pass, and once more if a
            // text hash collides.
            auto file = std::make_unique<QFile>(path);
            if (!file->open(QIODevice::ReadOnly))
                throw BankInputError(QStringLiteral("%1: cannot open the source: %2")
                                         .arg(path, file->errorString()));
            return file;
        },
        path, row);
}

QVector<BankRecord> BankCsvReader::readFile(const QString &path)
{
    QVector<BankRecord> rows;
    // Collects the rows that the streaming overload hands on, in file order.
    readFile(path, [&rows](const BankRecord &row) { rows.append(row); });
    return rows;
}

QVector<BankRecord> BankCsvReader::parse(const QByteArray &bytes, const QString &name)
{
    QVector<BankRecord> rows;
    readSource(
        [&bytes]() -> std::unique_ptr<QIODevice> {
            // A fresh buffer on each call over the same bytes, so each pass starts at the
            // beginning; the lambda borrows `bytes`, which outlives readSource.
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(bytes);
            buffer->open(QIODevice::ReadOnly);
            return buffer;
        },
        name, [&rows](const BankRecord &row) { rows.append(row); });
    return rows;
}
