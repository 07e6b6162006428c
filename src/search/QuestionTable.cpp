/*
 * Builds and serves the compact question table. Rows are appended one at a time, and each question
 * text is stored as its folded form plus whatever folding changed in it. build() then freezes the
 * storage and makes the three indexes over the shared folded and loose texts; it moves the
 * builder's members out, so it is called once. A row's original text is rebuilt on demand from its
 * folded copy and its patch. Literal lookups fold the fragment the same way and ask the bigram
 * index for the newest row that holds it.
 */
#include "search/QuestionTable.h"

#include "search/LooseText.h"
#include "search/TextFold.h"

#include <QList>

#include <exception>
#include <stdexcept>
#include <thread>

void QuestionTable::Builder::append(QStringView subject, QStringView text, QStringView options,
                                    QStringView answer)
{
    appendForms(subject, text, options, answer, foldText(text), looseText(text));
}

void QuestionTable::Builder::appendForms(QStringView subject, QStringView text, QStringView options,
                                         QStringView answer, QStringView folded, QStringView loose)
{
    // The patch below compares the two unit by unit.
    if (folded.size() != text.size())
        throw std::invalid_argument("QuestionTable::Builder: a folded text of another length");
    m_subjects.append(subject);
    m_options.append(options);
    m_answers.append(answer);
    // Positions fit one unit only in texts of up to 65,535 units.
    QString patch;
    TextForm form = Folded;
    if (folded != text) {
        form = Whole;
        if (text.size() <= 0xFFFF) {
            // The loop stops as soon as the patch reaches the text's length, since Whole is
            // certain by then. A 40-unit text with 3 changed units gets a 6-unit patch, 6 < 40, so
            // it is Patched. A 1-unit text that changed needs a 2-unit patch and stays Whole, as
            // does any text with half or more of its units changed.
            for (qsizetype i = 0; i < text.size() && patch.size() < text.size(); ++i) {
                if (folded[i] != text[i])
                    patch.append(QChar(char16_t(i))).append(text[i]);
            }
            if (patch.size() < text.size())
                form = Patched;
        }
    }
    m_textForms.push_back(form);
    // A Folded row stores an empty entry, so m_texts keeps one entry per row in every form and the
    // row number indexes it directly.
    m_texts.append(form == Patched ? QStringView(patch) : form == Whole ? text : QStringView());
    m_folded.append(folded);
    m_loose.append(folded, loose);
}

QuestionTable QuestionTable::Builder::build()
{
    QuestionTable table;
    for (PackedTexts *t : {&m_texts, &m_options, &m_folded})
        t->shrinkToFit();
    const auto folded = std::make_shared<const PackedTexts>(std::move(m_folded));
    // The loose texts are attached to the same shared folded storage the bigram index is built on,
    // so that storage is held once.
    m_loose.attach(folded);
    table.m_folded = folded;
    m_subjects.finish();
    m_answers.finish();
    table.m_subjects = std::move(m_subjects);
    table.m_texts = std::move(m_texts);
    table.m_options = std::move(m_options);
    table.m_answers = std::move(m_answers);
    table.m_textForms = std::move(m_textForms);
    table.m_textForms.shrink_to_fit();
    // The loose index lists a row under the folded texts' lists and under the few pairs its
    // loose form holds beyond them; those were collected with the rows and are listed on a
    // second core meanwhile.
    PairLists beyondFolded;
    std::exception_ptr looseFailure;
    // The worker captures locals and m_loose by reference, so it is joined on both paths before
    // they go out of scope. Its exception is carried out through looseFailure, because an
    // exception escaping a thread's function would terminate the program.
    std::thread looseBuild([&] {
        try {
            beyondFolded = m_loose.takePairsBeyondFolded();
        } catch (...) {
            looseFailure = std::current_exception();
        }
    });
    try {
        table.m_index = std::make_unique<BigramIndex>(folded);
    } catch (...) {
        // Joined before rethrowing, because destroying a still-joinable std::thread calls
        // std::terminate.
        looseBuild.join();
        throw;
    }
    looseBuild.join();
    // The index's own failure is thrown first; the worker's failure is rethrown only once the
    // index is built.
    if (looseFailure)
        std::rethrow_exception(looseFailure);
    const auto loose = std::make_shared<const LooseTexts>(std::move(m_loose));
    // LooseMatcher reuses the bigram index's lists, so it can only be made after that index exists
    // and the worker's pairs are in.
    table.m_loose =
        std::make_unique<LooseMatcher>(loose, table.m_index->lists(), std::move(beyondFolded));
    table.m_whole = std::make_unique<WholeQuestionIndex>(loose);
    return table;
}

QuestionTable QuestionTable::fromRows(const QList<Question> &rows)
{
    Builder builder;
    for (const Question &q : rows)
        builder.append(q.subject, q.text, q.options, q.answer);
    return builder.build();
}

QString QuestionTable::text(qsizetype row) const
{
    switch (m_textForms[std::size_t(row)]) {
    case Whole:
        return m_texts.at(row).toString();
    case Patched: {
        // A patch of the pair (3, c) writes c back at index 3 over the folded copy.
        QString text = m_folded->at(row).toString();
        const QStringView patch = m_texts.at(row);
        for (qsizetype i = 0; i + 1 < patch.size(); i += 2)
            text[patch[i].unicode()] = patch[i + 1];
        return text;
    }
    default:
        return m_folded->at(row).toString();
    }
}

Question QuestionTable::row(qsizetype row) const
{
    return Question{m_subjects.at(row).toString(), text(row), m_options.at(row).toString(),
                    m_answers.at(row).toString()};
}

qsizetype QuestionTable::findLastRow(const QString &fragment) const
{
    // An empty fragment returns -1 before folding and never reaches the index.
    if (fragment.isEmpty())
        return -1;
    // The fragment is folded with the same foldText as the stored texts, so both sides are
    // compared in one form.
    return m_index->findLast(foldText(fragment));
}

std::optional<Question> QuestionTable::findLast(const QString &fragment) const
{
    const qsizetype found = findLastRow(fragment);
    if (found < 0)
        return std::nullopt;
    return row(found);
}

std::size_t QuestionTable::bytes() const
{
    return m_subjects.bytes() + m_texts.bytes() + m_options.bytes() + m_answers.bytes() +
           m_textForms.capacity() + m_index->bytes() + m_loose->bytes() + m_whole->bytes();
}
