#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

// Checks and reads of the program's own files that a hostile folder cannot turn against it: a
// symbolic link, a named pipe or a device in the place of a file is neither followed for writing
// nor read until the end of time.
namespace PlainFile {

enum class Kind {
    Missing, // nothing of that name
    Regular, // an ordinary file, not reached through a link
    Link,    // a symbolic link (dangling or not) or, on Windows, any reparse point
    Other,   // a folder, a pipe, a device, a socket
};

// What stands at `path`, the last part of the path not followed.
Kind kindOf(const QString &path);

// The whole content of an ordinary file (links followed) of at most `maxBytes`. Opening never
// waits: a pipe or a device gives nothing, as does a larger file or one that cannot be read.
std::optional<QByteArray> readWhole(const QString &path, qint64 maxBytes);

// Whether the two paths name one file (through links, other names or hard links).
bool sameFile(const QString &first, const QString &second);

// Moves the complete file `from` to the name `to` only if nothing, not even a dangling link,
// stands there. False when something does or the move fails; `from` is then still there, and
// lastError() says why.
bool moveToNewName(const QString &from, const QString &to);

// The system's code of the last failed call of this file (errno; on Windows the system's own
// error code), for qt_error_string(), which reads the one or the other by platform.
int lastError();

// The codes qt_error_string() words as "is a folder" and "the name is taken" on this system.
int folderErrorCode();
int nameTakenErrorCode();

// Whether what was written to the open file is on the disk.
bool syncToDisk(QFile &file);

} // namespace PlainFile
