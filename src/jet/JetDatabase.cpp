#include "jet/JetDatabase.h"

#include "base/AppError.h"
#include "jet/JetFormat.h"
#include "jet/JetHeader.h"
#include "jet/JetPages.h"
#include "jet/JetRowWalk.h"
#include "jet/JetTableLayout.h"
#include "jet/JetText.h"
#include "jet/JetValueText.h"
#include "jet/LongValueClaims.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

using JetFormat::kDataPageHeader;
using JetFormat::kMemoHeader;
using JetFormat::kMemoInline;
using JetFormat::kMemoLengthMask;
using JetFormat::kMemoSingleRow;
using JetFormat::kPageSize;
using JetFormat::kRowCountOffset;
using JetFormat::kRowDeleted;
using JetFormat::kRowOffsetMask;

// Column types, numbered as in the file.
enum Type : int {
    Bool = 0x01,
    Byte = 0x02,
    Int = 0x03,
    Long = 0x04,
    Money = 0x05,
    Float = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
    RepId = 0x0F,
    Numeric = 0x10,
    Complex = 0x12,
};

constexpr int kNumericSize = 17;
// How often a walk over a mapped file gives its pages back: often enough that a walk keeps a
// few megabytes of the file resident at most, seldom enough that the pages being read now are
// fetched again only now and then.
constexpr quint64 kRowsBetweenReleases = 8192;
// The catalogue's kind of object for a table.
constexpr int kObjectTable = 1;

quint32 readU32(const unsigned char *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

AppError damaged(const QString &name, const QString &why)
{
    return AppError(QStringLiteral("The database file \"%1\" is damaged: %2").arg(name, why));
}

// The bytes of one row of a long-value page, checked more strictly than libmdb checks them:
// the page must be a long-value page, the row must be listed, not deleted, and lie after the
// page's table of offsets. A zeroed or overwritten page must not read as data.
std::optional<QByteArrayView> longValueRow(const JetPages &pages, quint32 pointer)
{
    const quint32 pageNumber = pointer >> 8;
    const int row = int(pointer & 0xFF);
    const unsigned char *p = pageNumber > 0 ? pages.page(pageNumber) : nullptr;
    if (!p || (qint64(pageNumber) + 1) * kPageSize > pages.size())
        return std::nullopt;
    if (p[0] != JetFormat::kPageTypeData || std::memcmp(p + 4, "LVAL", 4) != 0)
        return std::nullopt;
    const int count = int(p[kRowCountOffset]) | int(p[kRowCountOffset + 1]) << 8;
    const int offsetsEnd = kDataPageHeader + 2 * count;
    if (row >= count || offsetsEnd > kPageSize)
        return std::nullopt;
    const auto offset = [p](int i) {
        return int(p[kDataPageHeader + 2 * i]) | int(p[kDataPageHeader + 1 + 2 * i]) << 8;
    };
    const int entry = offset(row);
    if (entry & kRowDeleted)
        return std::nullopt;
    const int start = entry & kRowOffsetMask;
    const int end = row == 0 ? kPageSize : offset(row - 1) & kRowOffsetMask;
    if (start < offsetsEnd || start > end || end > kPageSize)
        return std::nullopt;
    return QByteArrayView(reinterpret_cast<const char *>(p + start), end - start);
}

// Reads one memo or OLE value: inline, in one long-value row, or in a chain of them; a chain's
// bytes are gathered in `scratch`. Nothing when the value's bytes are not all there (a
// long-value row missing, deleted or shorter than the length the value declares): the memo is
// lost, and an empty or partial text would pass for it. `used` holds the long-value rows that
// earlier values of the table have taken. In a sound file each row belongs to one value, so a
// chain that comes back to a row, or a row claimed twice, is damage; with that, and a declared
// length no longer than the file, reading the whole table never takes more bytes than the file
// holds, however its pointers are bent.
std::optional<QByteArrayView> readLongValue(const JetPages &pages, const unsigned char *value,
                                            int size, LongValueClaims &used, QByteArray &scratch)
{
    if (size < kMemoHeader)
        return QByteArrayView();
    const quint32 word = readU32(value);
    const quint32 declared = word & kMemoLengthMask;
    if (word & kMemoInline) {
        const qsizetype available = size - kMemoHeader;
        if (declared > quint32(available))
            return std::nullopt;
        return QByteArrayView(reinterpret_cast<const char *>(value + kMemoHeader),
                              declared ? qsizetype(declared) : available);
    }
    if (qint64(declared) > pages.size())
        return std::nullopt;
    const quint32 firstRow = readU32(value + 4);
    if (word & kMemoSingleRow) {
        const auto row = longValueRow(pages, firstRow);
        if (!row || quint32(row->size()) < declared || !used.claim(firstRow))
            return std::nullopt;
        return row->first(declared);
    }
    if ((word & 0xFF000000u) != 0)
        return std::nullopt; // an unknown kind of long value
    scratch.resize(0);
    quint32 next = firstRow;
    // Real chain links carry kilobytes each; a damaged chain of tiny links must not keep the
    // reader busy for millions of page reads.
    quint32 linksLeft = 1 + declared / 32;
    while (quint32(scratch.size()) < declared) {
        if (next == 0 || linksLeft-- == 0 || !used.claim(next))
            return std::nullopt;
        const auto row = longValueRow(pages, next);
        if (!row || row->size() < 4)
            return std::nullopt;
        const qsizetype chunk = qMin<qsizetype>(row->size() - 4, declared - scratch.size());
        scratch.append(row->data() + 4, chunk);
        next = readU32(reinterpret_cast<const unsigned char *>(row->data()));
    }
    // The last link ends the chain; one that goes on belongs to a value longer than declared.
    if (next != 0)
        return std::nullopt;
    return QByteArrayView(scratch);
}

enum class CellFault {
    None,
    LongValueLost,    // a memo whose long-value data is missing, cut short or taken twice
    LongerThanColumn, // a text value that its column could never have held
};

// How many bytes libmdb reads for a value of a fixed-width type, from its start.
int valueWidth(int type)
{
    switch (type) {
    case Byte:
        return 1;
    case Int:
        return 2;
    case Long:
    case Complex:
    case Float:
        return 4;
    case Double:
    case DateTime:
    case Money:
        return 8;
    case RepId:
        return 16;
    case Numeric:
        return kNumericSize;
    default:
        return 0;
    }
}

// libmdb's mdb_col_fixed_size: a fixed column shorter than this is read as empty.
int fixedSize(int type)
{
    switch (type) {
    case Bool:
        return 1;
    case Int:
        return 2;
    case Long:
    case Complex:
    case Float:
    case DateTime:
        return 4;
    case Double:
    case Money:
        return 8;
    default:
        return 0;
    }
}

void setBytes(QByteArray &bytes, QByteArrayView view)
{
    bytes.resize(view.size());
    if (!view.isEmpty())
        std::memcpy(bytes.data(), view.data(), size_t(view.size()));
}

// Decodes one value into `cell`, reusing its buffers.
CellFault decodeCell(const JetPages &pages, const unsigned char *page, const JetColumnLayout &col,
                     const JetField &field, int rowStart, int rowEnd, LongValueClaims &used,
                     QByteArray &scratch, JetCell &cell)
{
    cell.isNull = true;
    cell.text.resize(0);
    cell.bytes.resize(0);
    if (col.type == Bool) {
        // The value is the null-mask bit itself.
        cell.isNull = false;
        cell.text = field.isNull ? QStringLiteral("0") : QStringLiteral("1");
        return CellFault::None;
    }
    if (field.isNull)
        return CellFault::None;
    // A value must lie in its row; libmdb lets a damaged, negative length through.
    if (field.size < 0 || field.start < rowStart || field.start + field.size > rowEnd)
        return CellFault::None;
    cell.isNull = false;
    const unsigned char *value = page + field.start;
    switch (col.type) {
    case Text:
        // Jet keeps a text within its declared size (in bytes); a longer value is bytes of
        // another kind, such as a memo's header read through a column retyped to Text.
        if (field.size > col.size)
            return CellFault::LongerThanColumn;
        decodeJetTextInto(cell.text, value, field.size);
        return CellFault::None;
    case Memo:
    case Ole: {
        const std::optional<QByteArrayView> bytes =
            readLongValue(pages, value, field.size, used, scratch);
        if (!bytes)
            return CellFault::LongValueLost;
        if (col.type == Memo)
            decodeJetTextInto(cell.text, reinterpret_cast<const unsigned char *>(bytes->data()),
                              bytes->size());
        else
            setBytes(cell.bytes, *bytes);
        return CellFault::None;
    }
    case Binary: {
        // libmdb hands binary values out as C strings, so its readers see them up to the
        // first NUL byte; reading them the same way keeps the dump comparable with theirs.
        const QByteArrayView stored(reinterpret_cast<const char *>(value), field.size);
        const qsizetype nul = stored.indexOf('\0');
        setBytes(cell.bytes, nul < 0 ? stored : stored.first(nul));
        return CellFault::None;
    }
    default:
        break;
    }
    // Numbers, dates and identifiers: libmdb reads the type's width from the value's start.
    if (field.size == 0)
        return CellFault::None;
    if (col.fixed && field.size < fixedSize(col.type))
        return CellFault::None;
    const int width = valueWidth(col.type);
    if (width == 0 || field.start + width > kPageSize)
        return CellFault::None; // a type libmdb does not print, or bytes past the page
    switch (col.type) {
    case Byte:
        cell.text = JetValueText::byteValue(value);
        break;
    case Int:
        cell.text = JetValueText::integer(value);
        break;
    case Long:
    case Complex:
        cell.text = JetValueText::longInteger(value);
        break;
    case Float:
        cell.text = JetValueText::single(value);
        break;
    case Double:
        cell.text = JetValueText::doubleValue(value);
        break;
    case Money:
        cell.text = JetValueText::currency(value);
        break;
    case RepId:
        cell.text = JetValueText::guid(value);
        break;
    case Numeric:
        // 17 bytes: sign, then a 128-bit magnitude.
        if (field.size >= kNumericSize)
            cell.text = JetValueText::decimal(value, col.precision);
        break;
    case DateTime: {
        // libmdb turns the stored double into a day count with a cast that is undefined for
        // NaN; such a value is no date and stays empty.
        const double days = JetValueText::readDouble(value);
        if (!std::isnan(days))
            cell.text = JetValueText::dateTime(days);
        break;
    }
    default:
        break;
    }
    return CellFault::None;
}

// The C library's atol, as libmdb reads the catalogue's numbers from their text.
qint64 cAtol(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    quint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + quint64(text[i].unicode() - u'0');
        if (value > quint64(std::numeric_limits<qint64>::max()))
            return negative ? std::numeric_limits<qint64>::min()
                            : std::numeric_limits<qint64>::max();
    }
    return negative ? -qint64(value) : qint64(value);
}

bool sameAsciiCaseInsensitive(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0 &&
           a.size() == qsizetype(std::strlen(b));
}

} // namespace

struct JetDatabase::CatalogEntry {
    QString name;
    quint32 page = 0;
    qint32 flags = 0;
};

JetDatabase::JetDatabase() = default;
JetDatabase::~JetDatabase() = default;

std::unique_ptr<JetDatabase> JetDatabase::open(const QString &path)
{
    std::unique_ptr<JetDatabase> db(new JetDatabase);
    db->m_file.setFileName(path);
    if (!db->m_file.exists())
        throw AppError(QStringLiteral("Could not find file \"%1\"").arg(path));
    if (!db->m_file.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, db->m_file.errorString()));
    const qint64 size = db->m_file.size();
    const char *data = nullptr;
    if (size > 0) {
        data = reinterpret_cast<const char *>(db->m_file.map(0, size));
        if (!data)
            throw AppError(
                QStringLiteral("Cannot read file \"%1\". %2").arg(path, db->m_file.errorString()));
    }
    db->m_mapped = data != nullptr;
    db->attach(data, size, path);
    return db;
}

std::unique_ptr<JetDatabase> JetDatabase::openBytes(const char *data, qint64 size,
                                                    const QString &name)
{
    std::unique_ptr<JetDatabase> db(new JetDatabase);
    db->attach(data, size, name);
    return db;
}

void JetDatabase::attach(const char *data, qint64 size, const QString &name)
{
    m_name = name;
    QString why;
    switch (JetHeader::inspect(data, size, &why)) {
    case JetHeader::Verdict::NotJet:
        throw AppError(QStringLiteral("\"%1\" is not a Jet 4 database").arg(name));
    case JetHeader::Verdict::OtherVersion:
        throw AppError(QStringLiteral("\"%1\" is not a Jet 4 database: %2").arg(name, why));
    case JetHeader::Verdict::Damaged:
        throw damaged(name, why);
    case JetHeader::Verdict::Jet4:
        break;
    }
    m_data = data;
    m_size = size;
    m_password = JetHeader::password(data);
    m_pages = std::make_unique<JetPages>(data, size, JetHeader::databaseKey(data));
    if (m_pages->decoded()) {
        // The pages are read from their decoded copy: the file's mapping is no longer needed.
        if (m_mapped)
            m_file.unmap(reinterpret_cast<uchar *>(const_cast<char *>(data)));
        m_mapped = false;
        m_data = reinterpret_cast<const char *>(m_pages->bytes());
    }
    if (m_pages->page(JetFormat::kSystemObjectsPage)[0] != JetFormat::kPageTypeTableDefinition)
        throw damaged(name, QStringLiteral("the system catalogue is missing"));

    // The catalogue, MSysObjects, whose definition is always on page 2: the tables by name and
    // definition page. Only the columns Id, Name, Type and Flags are read, as libmdb reads
    // them (as text, then the numbers from the text); the objects' property blobs are not.
    JetTableLayout objects;
    if (JetTableLayout::read(*m_pages, JetFormat::kSystemObjectsPage, &objects) !=
        JetTableLayout::Result::Ok)
        throw damaged(name, QStringLiteral("the system catalogue cannot be read"));
    int at[4] = {-1, -1, -1, -1};
    const char *const wanted[4] = {"Id", "Name", "Type", "Flags"};
    for (int k = 0; k < 4; ++k) {
        for (std::size_t c = 0; c < objects.columns.size() && at[k] < 0; ++c)
            if (sameAsciiCaseInsensitive(objects.columns[c].name, wanted[k]))
                at[k] = int(c);
        if (at[k] < 0)
            throw damaged(name, QStringLiteral("the system catalogue cannot be read"));
    }
    // libmdb's default bind size for mdb-export, then its object names of 256 bytes.
    constexpr qsizetype kBoundBytes = 200000 - 1;
    constexpr qsizetype kNameBytes = 256;
    walk(objects, QStringLiteral("MSysObjects"), [&](const JetRow &row) {
        if (cAtol(row[at[2]].text) != kObjectTable) // atoi of the Type column
            return;
        CatalogEntry entry;
        entry.name = QString::fromUtf8(
            toLibmdbUtf8(row[at[1]].text, kBoundBytes).left(kNameBytes));
        entry.page = quint32(cAtol(row[at[0]].text)) & 0x00FFFFFFu;
        entry.flags = qint32(cAtol(row[at[3]].text));
        m_catalog.push_back(std::move(entry));
    });
    // A catalogue cut short would simply lack tables; it must at least list itself.
    if (!hasTable(QStringLiteral("MSysObjects")))
        throw damaged(name, QStringLiteral("the system catalogue is incomplete"));
}

QString JetDatabase::databasePassword() const
{
    return m_password;
}

QStringList JetDatabase::tableNames() const
{
    QStringList names;
    for (const CatalogEntry &entry : m_catalog) {
        // System tables carry these flags.
        if (!(quint32(entry.flags) & 0x80000002u))
            names.append(entry.name);
    }
    return names;
}

const JetDatabase::CatalogEntry *JetDatabase::findTable(const QString &table) const
{
    // Jet matches object names without regard to case; the first entry wins, as in libmdb.
    for (const CatalogEntry &entry : m_catalog) {
        if (entry.name.compare(table, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool JetDatabase::hasTable(const QString &table) const
{
    return findTable(table) != nullptr;
}

JetTableLayout JetDatabase::layout(const CatalogEntry &entry, const QString &table) const
{
    JetTableLayout result;
    switch (JetTableLayout::read(*m_pages, entry.page, &result)) {
    case JetTableLayout::Result::Missing:
        throw damaged(m_name,
                      QStringLiteral("the definition of table \"%1\" is missing").arg(table));
    case JetTableLayout::Result::Unreadable:
        throw damaged(m_name,
                      QStringLiteral("the definition of table \"%1\" cannot be read").arg(table));
    case JetTableLayout::Result::Ok:
        break;
    }
    return result;
}

QVector<JetColumn> JetDatabase::columns(const QString &table) const
{
    const CatalogEntry *entry = findTable(table);
    if (!entry)
        throw AppError(QStringLiteral("Cannot find the table \"%1\" in \"%2\"").arg(table, m_name));
    QVector<JetColumn> result;
    for (const JetColumnLayout &c : layout(*entry, table).columns)
        result.append({c.name, c.type, c.size});
    return result;
}

void JetDatabase::forEachRow(const QString &table,
                             const std::function<void(const JetRow &)> &visit) const
{
    const CatalogEntry *entry = findTable(table);
    if (!entry)
        throw AppError(QStringLiteral("Cannot find the table \"%1\" in \"%2\"").arg(table, m_name));
    walk(layout(*entry, table), table, visit);
}

void JetDatabase::walk(const JetTableLayout &t, const QString &table,
                       const std::function<void(const JetRow &)> &visit) const
{
    const std::size_t columnCount = t.columns.size();
    JetRow row(static_cast<qsizetype>(columnCount));
    LongValueClaims usedLongValues(m_size);
    QByteArray scratch;
    const bool release = m_release && m_mapped && !m_pages->decoded();
    JetRowWalk rows(*m_pages, t);
    quint64 visited = 0;
    while (rows.next()) {
        for (std::size_t i = 0; i < columnCount; ++i) {
            const JetColumnLayout &col = t.columns[i];
            const CellFault fault =
                decodeCell(*m_pages, rows.page(), col, rows.field(i), rows.rowStart(),
                           rows.rowEnd(), usedLongValues, scratch, row[qsizetype(i)]);
            if (fault == CellFault::None)
                continue;
            const QString where = QStringLiteral("column \"%1\" in row %2 of table \"%3\"")
                                      .arg(col.name)
                                      .arg(visited + 1)
                                      .arg(table);
            throw damaged(m_name, fault == CellFault::LongValueLost
                                      ? QStringLiteral("the long value of %1 is missing or cut "
                                                       "short")
                                            .arg(where)
                                      : QStringLiteral("the value of %1 is longer than the "
                                                       "column allows")
                                            .arg(where));
        }
        visit(row);
        ++visited;
        // The rows read so far live in the caller's memory now; without this, a bank of a
        // million questions would keep its whole file resident beside them until the end.
        if (release && visited % kRowsBetweenReleases == 0)
            m_release(m_data, m_size);
    }
    // The walk ends quietly at a page it cannot read; the definition knows how many rows there
    // should be.
    if (visited < t.rowCount)
        throw damaged(m_name, QStringLiteral("rows of table \"%1\" are missing").arg(table));
}

QVector<JetRow> JetDatabase::readRows(const QString &table) const
{
    QVector<JetRow> rows;
    forEachRow(table, [&rows](const JetRow &row) { rows.append(row); });
    return rows;
}
