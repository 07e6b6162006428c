/*
 * Picks the hot key for the platform the build targets: a Windows hot key, an X11 grab through
 * xcb, or nullptr elsewhere.
 */
#include "platform/GlobalHotkey.h"

#if defined(_WIN32)
#include "platform/WindowsGlobalHotkey.h"
#elif defined(QINGLAN_HAVE_XCB)
#include "platform/X11GlobalHotkey.h"
#endif

std::unique_ptr<GlobalHotkey> GlobalHotkey::create()
{
#if defined(_WIN32)
    return std::make_unique<WindowsGlobalHotkey>();
#elif defined(QINGLAN_HAVE_XCB)
    return X11GlobalHotkey::create();
#else
    return nullptr;
#endif
}
