/*
 * Builds failed ClipboardContent values: a Failed kind with a message, or a message naming an
 * unreadable picture's format.
 */
#include "platform/ClipboardContent.h"

ClipboardContent ClipboardContent::failure(const QString &message)
{
    ClipboardContent content;
    content.kind = Kind::Failed;
    content.message = message;
    return content;
}

ClipboardContent ClipboardContent::unreadablePicture(const QString &kind)
{
    return failure(QStringLiteral("剪贴板上的图片是无法读取的格式（%1），请复制为 PNG 或 JPEG 图片")
                       .arg(kind));
}
