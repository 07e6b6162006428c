#include "search/BankOptions.h"

#include <QRegularExpression>

QStringList bankOptionTexts(QStringView options)
{
    // Separators between options, and the letter marks in front of them ("A :", "B．", "C）")
    // where a blank, a comma or the start comes before the letter.
    static const QRegularExpression cut(QStringLiteral(
        "[;；|\\n\\r\\t\"]|,|\\s{2,}|(?:^|(?<=[\\s,，;；]))[A-Ha-h]\\s*[.．、:：)）]"));
    QStringList texts;
    for (const QString &piece : options.toString().split(cut, Qt::SkipEmptyParts)) {
        const QString text = piece.trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}
