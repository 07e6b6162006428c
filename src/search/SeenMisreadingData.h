#pragma once

#include <QtGlobal>

// The recogniser's misreadings seen at least once (tools/lookalikes/seen-misreadings.py):
// kSeenMisreadingCount pairs of UTF-16 units, the character drawn and the one read, in
// ascending order.
extern const char16_t kSeenMisreadings[];
extern const qsizetype kSeenMisreadingCount;
