#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class JetPages;
struct JetTableLayout;

struct JetColumn {
    QString name;
    int type; // Jet's type code, as libmdb numbers them: 10 Text, 12 Memo, 4 Long ...
    int size;
};

struct JetCell {
    bool isNull = true;
    QString text;
    QByteArray bytes; // OLE and binary values: the stored bytes, which are no text
};

using JetRow = QVector<JetCell>;

// Read-only access to a Jet 4 (Access 2000 to 2003) database, read here from the file's bytes:
// the header and its masked block (password, the key of encoded pages), the catalogue, table
// definitions, usage maps, data pages and long values. Tables, columns and rows are found as
// libmdb (mdbtools) finds them, and values are given as mdb-export prints them, except that
// memos come back whole and characters outside the BMP survive. Damage that libmdb passes
// over quietly (a lost long value, rows missing, a value longer than its column) is an error.
class JetDatabase {
public:
    // Throws AppError when the file is missing, is no Jet 4 database or is damaged.
    static std::unique_ptr<JetDatabase> open(const QString &path);
    // The same checks on bytes already in memory; the bytes must outlive the object.
    static std::unique_ptr<JetDatabase> openBytes(const char *data, qint64 size,
                                                  const QString &name = QStringLiteral("buffer"));
    ~JetDatabase();

    JetDatabase(const JetDatabase &) = delete;
    JetDatabase &operator=(const JetDatabase &) = delete;

    QString databasePassword() const;
    QStringList tableNames() const;                         // user tables
    QVector<JetColumn> columns(const QString &table) const; // throws AppError if missing
    QVector<JetRow> readRows(const QString &table) const;   // storage order, memos in full
    // Streams the rows in storage order, one at a time, cells in the order of columns(). Both
    // throw AppError when rows are missing or a memo's long-value rows are lost or cut short.
    // The row handed to `visit` is reused for the next one.
    void forEachRow(const QString &table, const std::function<void(const JetRow &)> &visit) const;
    bool hasTable(const QString &table) const;

    // Gives the pages of a read-only file mapping back to the system (the platform's
    // releaseMappedFilePages). When set, a walk over a file opened with open() calls it every
    // few thousand rows, so that a large file is not held resident beside what is read from it.
    using PageRelease = void (*)(const void *start, qint64 size);
    void setPageRelease(PageRelease release) { m_release = release; }

private:
    JetDatabase();
    void attach(const char *data, qint64 size, const QString &name);
    struct CatalogEntry;
    const CatalogEntry *findTable(const QString &table) const;
    JetTableLayout layout(const CatalogEntry &entry, const QString &table) const;
    void walk(const JetTableLayout &layout, const QString &table,
              const std::function<void(const JetRow &)> &visit) const;

    QString m_name;
    QFile m_file;
    const char *m_data = nullptr;
    qint64 m_size = 0;
    // Whether m_data maps m_file, whose pages can be given back while the rows are read.
    bool m_mapped = false;
    PageRelease m_release = nullptr;
    QString m_password;
    std::unique_ptr<JetPages> m_pages;
    std::vector<CatalogEntry> m_catalog;
};
