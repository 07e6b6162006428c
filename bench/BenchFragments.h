#pragma once

#include "search/Question.h"

#include <QStringList>

class QuestionTable;

// The kinds of text the lookup benchmarks time, each drawn from the bank itself with a fixed
// seed, so that two builds look up the same texts.
enum class FragmentClass {
    CommonCharacter,
    Typical,
    WholeQuestion,
    NoMatch,
    Paste,
    OneBlock,
    Blocks
};

inline constexpr FragmentClass kClasses[] = {
    FragmentClass::CommonCharacter, FragmentClass::Typical, FragmentClass::WholeQuestion,
    FragmentClass::NoMatch,         FragmentClass::Paste,   FragmentClass::OneBlock,
    FragmentClass::Blocks};

const char *className(FragmentClass c);
// One question as an exam page shows it: number, label, score, lettered options.
QString pageBlock(const Question &q, qsizetype number);
QStringList pickFragments(const QuestionTable &table, FragmentClass kind);
