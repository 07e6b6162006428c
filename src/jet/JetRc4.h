#pragma once

#include <QtGlobal>

// RC4, as Jet uses it twice: with a fixed key over the header's masked block, and with the
// database key XOR-ed with the page number over every other page of an encoded file.
void jetRc4(const unsigned char *key, int keyLength, unsigned char *data, qsizetype length);
