#include "app/Fonts.h"

#include <QFont>
#include <QStringList>

void installFontSubstitutions()
{
#ifndef Q_OS_WIN
    // 宋体 is a Song face with Latin letters of its own, thin and serifed. The Ming face's Latin
    // "l" is drawn like "1" ("www.qing1an", "Ctr1"), so Latin letters and digits come from a
    // serif face that tells them apart and is no larger than the Chinese around it at the same
    // size; the Chinese, which it lacks, from the Ming face behind it.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("Liberation Serif"),
                                QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                                QStringLiteral("DejaVu Sans")});
    // 黑体 is a Hei (sans-serif) face; a Ming face in its place would change the dialog's look.
    QFont::insertSubstitutions(QStringLiteral("黑体"), {QStringLiteral("WenQuanYi Micro Hei"),
                                                        QStringLiteral("Noto Sans CJK SC"),
                                                        QStringLiteral("AR PL UMing CN")});
    // Tahoma is a Latin face; Chinese text in it comes from the Song face, as Windows links it.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("AR PL UMing CN"),
                                QStringLiteral("AR PL UMing TW")});
#endif
    // Windows has 宋体 and 黑体 of its own (Wine maps them with its font replacements).
}
