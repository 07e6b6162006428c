#include "platform/LegacyTextDecoder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Windows code page of a character set name, or 0 when there is none we take.
unsigned codePageOf(const QString &charset)
{
    const QString name = charset.trimmed().toLower();
    // GB2312 pages use GBK's characters in practice; GBK is code page 936's repertoire.
    if (name == QLatin1String("gbk") || name == QLatin1String("gb2312") ||
        name == QLatin1String("x-gbk") || name == QLatin1String("cp936"))
        return 936;
    if (name == QLatin1String("gb18030"))
        return 54936;
    if (name == QLatin1String("big5") || name == QLatin1String("big5-hkscs"))
        return 950;
    return 0;
}

} // namespace

std::optional<QString> decodeLegacyText(const QByteArray &bytes, const QString &charset)
{
    const unsigned codePage = codePageOf(charset);
    if (codePage == 0)
        return std::nullopt;
#ifdef _WIN32
    if (bytes.isEmpty())
        return QString();
    const int length =
        MultiByteToWideChar(codePage, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(codePage, 0, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t *>(text.data()), length);
    return text;
#else
    Q_UNUSED(bytes);
    return std::nullopt;
#endif
}
