#pragma once

#include <QImage>
#include <QString>

// What a read of the clipboard found. A picture is reported only when the clipboard offers no
// text at all, as the window's click-to-paste has always treated a picture.
struct ClipboardContent {
    enum class Kind { Text, Picture, Nothing, Failed };

    static constexpr qsizetype kLongestTextWithHtml = 200'000;
    static constexpr qsizetype kLongestHtmlBytes = 2 * 1024 * 1024;

    Kind kind = Kind::Nothing;
    QString text; // Kind::Text; may be empty: an empty text still replaces the selection
    // Kind::Text: the HTML the copying program offered beside the text (a browser's copy of a
    // page), whose visible text the lookup reads when a page hides characters in the copy.
    // Empty when none was offered, or when the text or the HTML is longer than below: no
    // question is that long, and the paste is not to wait for it.
    QString html;
    QImage picture;  // Kind::Picture
    QString message; // Kind::Failed: why, in words for the user

    // A failed read with that message.
    static ClipboardContent failure(const QString &message);
    // A picture offered only in a kind (a MIME type such as image/tiff) no reader here knows.
    static ClipboardContent unreadablePicture(const QString &kind);
};
