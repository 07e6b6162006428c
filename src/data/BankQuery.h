#pragma once

#include "platform/ReadingChoice.h"
#include "search/Question.h"
#include "search/QuestionLookup.h"

#include <optional>

class BankConnection;
class QuestionTable;

// ADOQuery1: finds the last question, in storage order, whose text holds the fragment.
class BankQuery {
public:
    explicit BankQuery(BankConnection *connection) : m_connection(connection) {}
    // The whole text of the input box. The fragment is matched as literal text; an empty
    // fragment matches nothing. When no row holds it, the tolerant passes of LooseMatcher
    // look for the question again under looser rules. Throws AppError when the bank cannot be
    // opened (a closed connection is opened first) or lacks the table or a column.
    std::optional<Question> findLast(const QString &inputText);
    // The same lookup, saying how the row was found (see QuestionLookup). pageHtml: the HTML the
    // paste came with, if any; its visible text is looked up when the text finds nothing (see
    // PastedLookup). A text read from a picture may carry the recogniser's stray marks around
    // the question, and comes with the check of its picture (see GlyphCheck; indices into
    // inputText), or an empty one.
    LookupResult lookUp(const QString &inputText, const QString &pageHtml = QString(),
                        PasteSource source = PasteSource::Typed, const GlyphCheck &check = {});
    LookupResult lookUp(const QString &inputText, PasteSource source, const GlyphCheck &check = {})
    {
        return lookUp(inputText, QString(), source, check);
    }
    // What the answer box would show for a text read from a picture once it is in the input box
    // (its lines then separated by CR LF): an answer found as read, one found by forgiving a
    // misread, or nothing (no row, or a row without a subject, which shows the guidance).
    // The window and the command line choose among a picture's readings by it. check: the
    // reading's (indices into recognisedText), or an empty one.
    ReadingChoice::Found findsInReading(const QString &recognisedText,
                                        const GlyphCheck &check = {});
    // How long an input the lookup reads at most (see QuestionLookup::longestInput); opens the
    // connection as lookUp does.
    qsizetype longestInput();
    // The row of a result, as read from the bank.
    Question row(qsizetype row) const;
    // The next older row than `row` holding what the result's pass searched for; -1 for none.
    qsizetype olderMatch(const LookupResult &result, qsizetype row) const;

private:
    const QuestionTable &table();

    BankConnection *m_connection;
};
