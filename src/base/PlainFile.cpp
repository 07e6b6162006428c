#include "base/PlainFile.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <io.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}
#endif

// Reads to the end in small pieces, giving up past `maxBytes`. QIODevice::read(maxBytes + 1)
// would allocate the whole bound up front (256 MB for the settings file) on every read.
std::optional<QByteArray> readBounded(QFile &file, qint64 expectedBytes, qint64 maxBytes)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min(expectedBytes, maxBytes) + 1));
    char chunk[64 * 1024];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(chunk, qsizetype(got));
        if (bytes.size() > maxBytes)
            return std::nullopt;
    }
}

} // namespace

PlainFile::Kind PlainFile::kindOf(const QString &path)
{
#ifdef Q_OS_WIN
    // Symbolic links and junctions are the reparse points a user can make.
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        return Kind::Link;
    if (!info.exists())
        return Kind::Missing;
    return info.isFile() ? Kind::Regular : Kind::Other;
#else
    struct stat st {};
    if (::lstat(nativePath(path).constData(), &st) != 0)
        return Kind::Missing;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Other;
#endif
}

std::optional<QByteArray> PlainFile::readWhole(const QString &path, qint64 maxBytes)
{
#ifdef Q_OS_WIN
    // No pipe or device can stand in a folder on Windows; a file opened in share mode reads to
    // its end. The size is checked again on what was read, for a file that grew meanwhile.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return std::nullopt;
    return readBounded(file, file.size(), maxBytes);
#else
    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return readBounded(file, st.st_size, maxBytes);
#endif
}

bool PlainFile::sameFile(const QString &first, const QString &second)
{
#ifdef Q_OS_WIN
    const QString a = QFileInfo(first).canonicalFilePath();
    return !a.isEmpty() &&
           a.compare(QFileInfo(second).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#else
    struct stat a {};
    struct stat b {};
    return ::stat(nativePath(first).constData(), &a) == 0 &&
           ::stat(nativePath(second).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
#endif
}

bool PlainFile::moveToNewName(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    // The C library's rename moves without replacing: it fails on any name already taken, a
    // reparse point included, and leaves the system's own error code in _doserrno (QFile::rename
    // would try a copy after a failed move and lose the reason).
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    return ::_wrename(reinterpret_cast<const wchar_t *>(source.utf16()),
                      reinterpret_cast<const wchar_t *>(target.utf16())) == 0;
#else
    const QByteArray source = nativePath(from);
    const QByteArray target = nativePath(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
#endif
    // A file system without the exclusive rename: a hard link is exclusive too (it never follows
    // a link at the new name); the old name then goes.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return false;
    // Neither (a FAT stick, say, which has no links to follow either): a plain rename of what
    // is checked to be missing just before.
    return PlainFile::kindOf(to) == PlainFile::Kind::Missing &&
           ::rename(source.constData(), target.constData()) == 0;
#endif
}

bool PlainFile::syncToDisk(QFile &file)
{
#ifdef Q_OS_WIN
    return file.handle() < 0 || _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

int PlainFile::lastError()
{
#ifdef Q_OS_WIN
    return int(_doserrno);
#else
    return errno;
#endif
}

int PlainFile::folderErrorCode()
{
#ifdef Q_OS_WIN
    // ERROR_ACCESS_DENIED, what CreateFile answers for the name of a folder (the system's
    // header belongs to src/platform).
    return 5;
#else
    return EISDIR;
#endif
}

int PlainFile::nameTakenErrorCode()
{
#ifdef Q_OS_WIN
    return 183; // ERROR_ALREADY_EXISTS
#else
    return EEXIST;
#endif
}
