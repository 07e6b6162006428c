#include "data/BankUnpacker.h"

#include "base/AppError.h"
#include "base/PlainFile.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QTemporaryFile>

namespace {

AppError cannotCreate(const QString &path, const QString &why)
{
    return AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, why));
}

} // namespace

void unpackQuestionBank(const QString &appPath, const QString &resourcePath)
{
    const QResource resource(resourcePath);
    if (!resource.isValid())
        throw AppError(QStringLiteral("Resource %1 not found").arg(QStringLiteral("questionslg")));
    // Uncompressed resources are mapped in place: the bytes go straight to the file.
    const QByteArray bytes = resource.uncompressedData();

    const QString path = appPath + QStringLiteral("question.slg");
    // A folder of that name cannot be replaced; say so as the system would.
    if (QFileInfo(path).isDir())
        throw cannotCreate(path, qt_error_string(PlainFile::folderErrorCode()));

    // The bank is written under a name of its own in the same folder and moved into place
    // once whole, so that "question.slg" is only ever absent or complete: a second copy
    // started at the same moment, which opens a present file as it is, never finds one half
    // written. The temporary file is created new (never an existing file, never through a
    // link), and the move takes the name only while nothing stands there: a dangling link of
    // that name would otherwise carry the bank to wherever it points, to stay after the exit.
    // A failed write removes the temporary file and leaves no bank behind; the next start
    // unpacks afresh. A write the disk refused shows at the latest in the flush.
    QString unpacked;
    {
        QTemporaryFile file(appPath + QStringLiteral("question.slg.XXXXXX"));
        if (!file.open())
            throw cannotCreate(path, file.errorString());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ReadGroup | QFileDevice::ReadOther);

        const char *data = bytes.constData();
        qint64 left = bytes.size();
        while (left > 0) {
            const qint64 written = file.write(data, left);
            if (written <= 0)
                throw AppError(QStringLiteral("Stream write error"));
            data += written;
            left -= written;
        }
        // On the disk before the name appears: a power cut must not leave a named but empty
        // bank.
        if (!file.flush() || !PlainFile::syncToDisk(file))
            throw AppError(QStringLiteral("Stream write error"));
        unpacked = file.fileName();
        file.setAutoRemove(false);
        // QTemporaryFile's close() keeps its handle open until the object goes, and Windows
        // moves no file that is open: the move comes after this scope.
    }
    if (!PlainFile::moveToNewName(unpacked, path)) {
        const int why = PlainFile::lastError();
        QFile::remove(unpacked);
        const PlainFile::Kind kind = PlainFile::kindOf(path);
        // Another copy finished its own unpacking first: that bank is as good as this one.
        if (kind == PlainFile::Kind::Regular)
            return;
        throw cannotCreate(path, qt_error_string(kind == PlainFile::Kind::Missing
                                                     ? why
                                                     : PlainFile::nameTakenErrorCode()));
    }
}
