/*
 * Reads the clipboard of one mode and emits finished with a single ClipboardContent. Text is
 * checked first, so it wins when a picture is also offered. Otherwise the content is a picture, or
 * a failure when its image does not load, or a notice naming the first image/ format no reader
 * took.
 */
#include "platform/QtClipboardReader.h"

#include <QGuiApplication>
#include <QMimeData>

void QtClipboardReader::read(QClipboard::Mode mode)
{
    ClipboardContent content;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    if (data && data->hasText()) {
        content.kind = ClipboardContent::Kind::Text;
        content.text = data->text();
        // HTML is read only beside text up to kLongestTextWithHtml characters, and cleared when
        // longer than kLongestHtmlBytes, leaving the text alone.
        if (data->hasHtml() && content.text.size() <= ClipboardContent::kLongestTextWithHtml) {
            content.html = data->html();
            if (content.html.size() > ClipboardContent::kLongestHtmlBytes)
                content.html.clear();
        }
    } else if (data && data->hasImage()) {
        content.kind = ClipboardContent::Kind::Picture;
        content.picture = qvariant_cast<QImage>(data->imageData());
        if (content.picture.isNull())
            content = ClipboardContent::failure(QStringLiteral("剪贴板上的图片无法读取"));
    } else if (data) {
        // A picture only in a kind no image reader here knows: say so rather than nothing.
        for (const QString &format : data->formats()) {
            if (format.startsWith(QLatin1String("image/"))) {
                content = ClipboardContent::unreadablePicture(format);
                break;
            }
        }
    }
    emit finished(content);
}
