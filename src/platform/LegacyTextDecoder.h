#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Decodes text in a legacy Chinese character set (GBK, GB2312, GB18030, Big5) when Qt's own
// converters do not know it: Qt for Windows is built without ICU, so it reads only the Unicode
// forms and Latin-1, while Chinese web pages are often GBK. Windows' own code pages do the work
// there. Elsewhere (and for any other name) there is no answer: Qt with ICU decodes these itself.
std::optional<QString> decodeLegacyText(const QByteArray &bytes, const QString &charset);
