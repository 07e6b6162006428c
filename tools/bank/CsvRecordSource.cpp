#include "CsvRecordSource.h"

#include "jet/BankInputError.h"

#include <QIODevice>

namespace {

constexpr qint64 kPart = 1024 * 1024;

QString where(const QString &name, int line)
{
    return QStringLiteral("%1:%2: ").arg(name).arg(line);
}

// A file saved in a form the reader does not take says so, rather than failing later on a
// byte or a quote that only looks wrong because of it. Empty when the form is right.
QString unreadableForm(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("the file is UTF-16 text (it starts with a UTF-16 byte-order mark); "
                              "save it as UTF-8");
    // UTF-16 without a mark: every other byte of the Latin header is zero.
    if (bytes.left(64).contains('\0'))
        return QStringLiteral("the file holds zero bytes, as UTF-16 or binary files do; save it "
                              "as UTF-8 text");
    // Lines ended by CR alone (classic Mac OS) would read as one long line.
    const qsizetype end = bytes.indexOf('\n');
    const qsizetype cr = bytes.indexOf('\r');
    if (cr >= 0 && (end < 0 ? cr + 1 < bytes.size() : cr < end - 1))
        return QStringLiteral("lines end in CR alone; save the file with LF or CR LF line ends");
    return QString();
}

} // namespace

CsvRecordSource::CsvRecordSource(QIODevice *device, QString name)
    : m_device(device), m_name(std::move(name))
{
}

bool CsvRecordSource::fill()
{
    if (m_atEnd)
        return false;
    // Drop what was consumed before reading on, so the buffer holds one record and a part.
    if (m_start > 0) {
        m_buffer.remove(0, m_start);
        m_bufferOffset += m_start;
        m_scanned -= m_start;
        m_start = 0;
    }
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + kPart);
    const qint64 got = m_device->read(m_buffer.data() + had, kPart);
    if (got < 0)
        throw BankInputError(
            QStringLiteral("%1: cannot read the source: %2").arg(m_name, m_device->errorString()));
    m_buffer.resize(had + got);
    if (got == 0)
        m_atEnd = true;
    return got > 0;
}

void CsvRecordSource::checkFirstBytes()
{
    while (m_buffer.size() < 4096 && fill()) {
    }
    if (m_buffer.startsWith("\xEF\xBB\xBF"))
        m_start = 3;
    if (const QString form = unreadableForm(m_buffer.mid(m_start, 4096)); !form.isEmpty())
        throw BankInputError(where(m_name, 1) + form);
    m_checkedStart = true;
}

// The end of the record that starts at m_start (after its line end), or -1 when the buffer
// does not hold all of it yet. Quotes are ASCII, so the bytes can be scanned before decoding.
qsizetype CsvRecordSource::recordEnd()
{
    const qsizetype n = m_buffer.size();
    const char *p = m_buffer.constData();
    // Bytes already scanned for this record are not scanned again after the next part.
    for (qsizetype i = qMax(m_start, m_scanned); i < n; ++i) {
        if (p[i] == '"') {
            m_quoted = !m_quoted;
        } else if (p[i] == '\n' && !m_quoted) {
            m_scanned = i + 1;
            return i + 1;
        }
    }
    m_scanned = n;
    return -1;
}

std::optional<CsvParser::Record> CsvRecordSource::next()
{
    if (!m_checkedStart)
        checkFirstBytes();
    for (;;) {
        qsizetype end = recordEnd();
        while (end < 0) {
            if (m_buffer.size() - m_start > kLongestRecord)
                throw BankInputError(where(m_name, m_line) +
                                     QStringLiteral("a record longer than %1 MB; a bank's "
                                                    "questions are far shorter (is a quote left "
                                                    "open, or is this not CSV?)")
                                         .arg(kLongestRecord / (1024 * 1024)));
            if (!fill()) {
                end = m_buffer.size();
                break;
            }
            end = recordEnd();
        }
        if (end <= m_start)
            return std::nullopt;
        const QByteArray bytes = m_buffer.mid(m_start, end - m_start);
        m_lastOffset = m_bufferOffset + m_start;
        m_start = end;
        const int line = m_line;
        m_line += int(bytes.count('\n'));
        const qsizetype bad = CsvParser::firstInvalidUtf8(bytes);
        if (bad >= 0)
            throw BankInputError(where(m_name, line + int(bytes.left(bad).count('\n'))) +
                                 QStringLiteral("the file is not valid UTF-8 (byte %1 of the file)")
                                     .arg(m_lastOffset + bad + 1));
        const QVector<CsvParser::Record> records =
            CsvParser::parse(QString::fromUtf8(bytes), m_name, line);
        // An empty line carries no record.
        if (!records.isEmpty())
            return records.first();
    }
}

void CsvRecordSource::rewind(qint64 offset, int line)
{
    if (!m_device->seek(offset))
        throw BankInputError(QStringLiteral("%1: cannot read the source again: %2")
                                 .arg(m_name, m_device->errorString()));
    m_buffer.clear();
    m_start = 0;
    m_scanned = 0;
    m_quoted = false;
    m_bufferOffset = offset;
    m_line = line;
    m_atEnd = false;
}
