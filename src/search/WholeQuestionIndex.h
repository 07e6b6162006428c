#pragma once

#include "search/IndexTexts.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

// Finds the questions whose whole loose text stands inside a longer text: a paste of a whole
// block holds its question together with the page's number, labels and options, so the pair
// index (which finds texts holding a fragment) cannot find it, while this one can.
//
// Each question of at least kShortest loose units is listed under a hash of its first
// kPrefix units (of all of them when it is shorter), with a hash of its whole text and its
// length. A text is searched by hashing, at every position, its next 4 to kPrefix units; a
// listed question whose whole hash equals that of the text's stretch of its length is placed
// there, and the many questions that begin alike ("下列说法正确的是…") cost a hash comparison
// each, not a read. A placement is only likely until confirms() has compared it unit by unit:
// the caller confirms those it keeps, so that a hash collision never yields a false question.
class WholeQuestionIndex {
public:
    static constexpr qsizetype kShortest = 4;
    static constexpr qsizetype kPrefix = 8;

    explicit WholeQuestionIndex(std::shared_ptr<const IndexTexts> looseTexts);

    struct Placement {
        qsizetype row;
        qsizetype at;     // where the question's loose text starts in the searched text
        qsizetype length; // its loose length
    };
    // Appends to `placed`, in the order of the text's positions, every question whose hashes
    // place it in `looseText`; false, after at most `mostFound` questions, when there are more
    // (the caller then answers nothing rather than part of the truth), or when more than
    // kMostScanned listed questions begin alike at the text's positions.
    // With `enough`, asked after each batch of positions whether to go on: `upTo` is where the
    // positions not yet probed start, so every placement before it is in `placed`. When it says
    // it has enough, find stops and returns true.
    bool find(QStringView looseText, qsizetype mostFound, std::vector<Placement> &placed,
              const std::function<bool(qsizetype upTo)> &enough = {}) const;
    // Whether the question placed is really there; `scratch` is the caller's, kept across calls
    // so that confirming hundreds of placements allocates once.
    bool confirms(QStringView looseText, const Placement &placement, QString &scratch) const;
    // Asks for the question's text to be fetched from memory, ahead of confirms().
    void prefetchText(qsizetype row) const { m_texts->prefetchText(row); }
    // Whether every one of the placements is; their questions' texts are fetched together.
    bool confirmsAll(QStringView looseText, const QList<Placement> &placements,
                     QString &scratch) const;

    std::size_t bytes() const;

private:
    static constexpr qsizetype kMostScanned = 200'000;
    // Positions probed together: their filter words and buckets are fetched from memory at once,
    // rather than one after the other (a bank of a million rows holds its index far outside the
    // cache).
    static constexpr qsizetype kBatch = 32;

    quint64 bucketOf(quint64 hash) const { return (hash * 0x9E3779B97F4A7C15ull) >> m_shift; }

    std::shared_ptr<const IndexTexts> m_texts;
    int m_shift = 64;
    // What a bucket lists of each question, in 16 bytes: a probe reads one cache line for its
    // bucket's start and one for its questions, not one per column.
    struct Listed {
        quint32 prefixCheck; // the prefix hash's low half
        quint32 wholeCheck;  // the whole text's hash, low half
        quint32 length;
        quint32 row;
    };
    // A prefix of the searched text that passed the filter, waiting for its bucket to be read.
    struct Probe {
        qsizetype at;
        qsizetype length;
        quint64 prefix;
        quint64 bucket;
        quint32 begin = 0; // the bucket's questions in m_listed
        quint32 end = 0;
    };
    void probePositions(const char16_t *units, qsizetype n, qsizetype from, qsizetype to,
                        std::vector<Probe> &probes) const;

    std::vector<quint32> m_bucketStart; // buckets + 1 offsets into m_listed
    std::vector<Listed> m_listed;
    std::vector<quint64> m_filter; // one bit per filter slot of the prefix hashes
    // The same for the questions shorter than the prefix, probed at 4 of the 5 lengths: they are
    // few, so their bits stay in the cache.
    std::vector<quint64> m_shortFilter;
};
