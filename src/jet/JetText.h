#pragma once

#include <QByteArray>
#include <QString>

// Text and memo values as Jet 4 stores them: UTF-16LE, or the compressed form that starts with
// FF FE. Surrogate pairs pass through intact.
QString decodeJetText(const unsigned char *bytes, qsizetype length);
// The same into `text`, whose buffer is reused when it is not shared.
void decodeJetTextInto(QString &text, const unsigned char *bytes, qsizetype length);

// Text as libmdb hands it out (mdb-export prints it so): UTF-8 converted from UCS-2, so each
// half of a surrogate pair becomes '?'; a C string, so it ends at the first U+0000; and no
// longer than `maxBytes` bytes, cut before the first character that does not fit.
QByteArray toLibmdbUtf8(QStringView text, qsizetype maxBytes);

// A table or column name as libmdb reads it from a definition or the catalogue: as above, at
// most 256 bytes.
QString decodeJetName(const unsigned char *bytes, qsizetype length);
