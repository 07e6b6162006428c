#pragma once

#include "jet/JetPages.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One column of a table definition, as the reader needs it.
struct JetColumnLayout {
    QString name;
    int type = 0;        // Jet's type code: 10 Text, 12 Memo, 4 Long ...
    int number = 0;      // the column number, which places its bit in the null mask
    int varIndex = 0;    // its slot in a row's table of variable-length offsets
    int fixedOffset = 0; // where a fixed-length value starts, after the row's column count
    int size = 0;        // declared length in bytes; 0 for Yes/No
    bool fixed = false;
    // Bytes 11 and 12 of the entry for Decimal, Currency, Single and Double columns. mdb-export
    // places a Decimal's point by the second, so the reader does too.
    int scale = 0;
    int precision = 0;
};

// A table definition (TDEF) read the way libmdb reads it, so that the rows found and their
// order are those mdb-export prints: the header, the usage map of the table's data pages, and
// the columns ordered by their number. A definition longer than a page continues on the page
// its header names.
struct JetTableLayout {
    quint32 page = 0;
    quint32 rowCount = 0;      // as the definition states it
    int variableColumns = 0;   // variable-length slots a row of this table has
    std::vector<JetColumnLayout> columns;
    QByteArray usageMap;       // the row holding the map of the table's data pages

    enum class Result { Ok, Missing, Unreadable };
    // Missing: `page` is no table definition. Unreadable: a part of it cannot be read.
    static Result read(const JetPages &pages, quint32 page, JetTableLayout *layout);
};
