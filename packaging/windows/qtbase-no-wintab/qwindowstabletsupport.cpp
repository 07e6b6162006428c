// Stub: see qwindowstabletsupport.h.
#include "qwindowstabletsupport.h"
