/*
 * Implements BankQuery's lookups over the connection's question table. table() opens a closed
 * connection on demand and throws the schema error when no table was built; lookUp,
 * findsInReading, longestInput and findLast all go through it. row and olderMatch read the
 * connection's table directly, so they expect an earlier lookup to have opened it.
 */
#include "data/BankQuery.h"

#include "base/AppError.h"
#include "data/BankConnection.h"
#include "search/LineEndCheck.h"
#include "search/PastedLookup.h"
#include "search/QuestionTable.h"

const QuestionTable &BankQuery::table()
{
    if (!m_connection->Connected())
        m_connection->Open();
    if (!m_connection->table())
        throw AppError(m_connection->schemaError());
    return *m_connection->table();
}

LookupResult BankQuery::lookUp(const QString &inputText, const QString &pageHtml,
                               PasteSource source, const GlyphCheck &check)
{
    return PastedLookup::run(table(), inputText, pageHtml, source, check);
}

ReadingChoice::Found BankQuery::findsInReading(const QString &recognisedText,
                                               const GlyphCheck &check)
{
    // The input box separates lines with CR LF, so the reading is converted before lookup; the
    // check goes through checkWithCrLfLines with the converted text so its indices follow the
    // shift (a character at index 3 in "ab\ncd" sits at 4 in "ab\r\ncd").
    QString lines = recognisedText;
    lines.replace(u'\n', QStringLiteral("\r\n"));
    const LookupResult result =
        lookUp(lines, PasteSource::Picture, checkWithCrLfLines(check, lines));
    // A row without a subject counts as nothing, as the answer box shows the guidance for it.
    if (!result.found() || row(result.row).subject.isEmpty())
        return ReadingChoice::Found::Nothing;
    return result.kind == LookupResult::Kind::Similar ? ReadingChoice::Found::ForgivingMisreads
                                                      : ReadingChoice::Found::AsRead;
}

qsizetype BankQuery::longestInput()
{
    return QuestionLookup::longestInput(table());
}

Question BankQuery::row(qsizetype row) const
{
    return m_connection->table()->row(row);
}

qsizetype BankQuery::olderMatch(const LookupResult &result, qsizetype row) const
{
    return QuestionLookup::olderMatch(*m_connection->table(), result, row);
}

std::optional<Question> BankQuery::findLast(const QString &inputText)
{
    const LookupResult found = lookUp(inputText);
    if (!found.found())
        return std::nullopt;
    return row(found.row);
}
