#pragma once

#include <QtGlobal>

// Which replaced characters the tolerant lookup may take for misreadings. Exam questions that
// differ in one character are usually different questions with different answers (越大 and
// 越小, 三级 and 四级), so only a character that an eye or a recogniser confuses with the
// bank's one counts: a look-alike by the glyphs of common Chinese faces (土/士, 未/末, 己/已,
// 侯/候, or the same main component beside another radical: 属/嘱, 精/睛), or a pair the
// recogniser itself confuses on pictures of text. Even then, a change between two number words,
// or to or from a negation, or between the two words of an opposite pair, changes what the
// question asks.
class Lookalikes {
public:
    // Whether the copy may show `copied` where the bank's text has `bank` because it was
    // misread. False for equal characters.
    static bool canBeMisread(char16_t bank, char16_t copied);
    // Whether the look-alike table lists the two characters.
    static bool areLookalike(char16_t a, char16_t b);
    // Whether replacing one by the other changes the meaning whatever the glyphs.
    static bool changesMeaning(char16_t a, char16_t b);
    // Whether the recogniser was seen, at least once, to read `drawn` as `read`: too seldom for
    // a look-alike, but a witness that the two can be confused, where the rest of a paste says
    // which question it is. Two characters never confused so are more likely two words.
    static bool seenMisread(char16_t drawn, char16_t read);
    // A negation, number word or word of degree: read into a text or taken out of it, it
    // changes what the words after it say.
    static bool changesWhatFollows(char16_t u);
    // One half of a pair of opposites (高/低, 长/短): where one such character stands for
    // another, the text says something else, whatever the recogniser does.
    static bool isOppositeHalf(char16_t u);
    // Whether a picture's reading showing `read` where the bank's text has `bank` may be taken
    // for a misreading once the picture's glyph there is compared with both (see GlyphCheck):
    // two Chinese characters, neither a negation, number or word of degree, nor the two halves
    // of an opposite pair (高/低, or 安/危, 允/禁). Any two such characters may be two words (火星
    // and 金星); only the picture can say which one it shows.
    static bool mayBeCheckedMisread(char16_t bank, char16_t read);
};
