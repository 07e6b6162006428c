/*
 * Registers one system-wide hot key through RegisterHotKey with no window, so WM_HOTKEY is posted
 * to the registering thread's queue. Before registering, grab() converts the Qt key to a
 * virtual-key code and the modifiers to MOD_ flags. The native event filter, installed for the
 * object's whole life, catches that message by its id and emits pressed(). grab() always releases
 * the earlier registration first, so at most one is held, and m_registered tells release() and the
 * filter whether there is one.
 */
#include "platform/WindowsGlobalHotkey.h"

#include <QCoreApplication>

#include <windows.h>

namespace {

// The program's only hot key; any number from 0 to 0xBFFF will do.
constexpr int kHotkeyId = 1;

// The virtual-key code of the key: letters and digits are their upper-case ASCII codes.
UINT virtualKeyOf(Qt::Key key)
{
    // Qt's codes for A–Z and 0–9 are their ASCII codes, as are the Windows virtual-key codes:
    // Qt::Key_A and the A key are both 0x41.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return UINT(key);
    // Both ranges run without gaps, so Qt::Key_F5 becomes VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + UINT(key - Qt::Key_F1);
    if (key == Qt::Key_Space)
        return VK_SPACE;
    // Zero marks a key with no mapping here; grab() reports it as unsupported.
    return 0;
}

UINT modifiersOf(Qt::KeyboardModifiers modifiers)
{
    // A held key does not repeat the hot key: one picture a press.
    UINT mask = MOD_NOREPEAT;
    if (modifiers & Qt::ShiftModifier)
        mask |= MOD_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= MOD_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= MOD_ALT;
    if (modifiers & Qt::MetaModifier)
        mask |= MOD_WIN;
    return mask;
}

} // namespace

WindowsGlobalHotkey::WindowsGlobalHotkey()
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowsGlobalHotkey::~WindowsGlobalHotkey()
{
    release();
    // The hot key may outlive the application object, and then there is no filter left to remove.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

GlobalHotkey::Grab WindowsGlobalHotkey::grab(QKeyCombination key)
{
    release();
    const UINT virtualKey = virtualKeyOf(key.key());
    if (virtualKey == 0)
        return Grab::Unsupported;
    if (RegisterHotKey(nullptr, kHotkeyId, modifiersOf(key.keyboardModifiers()), virtualKey)) {
        m_registered = true;
        return Grab::Taken;
    }
    // Any failure other than a clash with another program's hot key is reported as unsupported.
    return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? Grab::HeldElsewhere
                                                             : Grab::Unsupported;
}

void WindowsGlobalHotkey::release()
{
    if (!m_registered)
        return;
    UnregisterHotKey(nullptr, kHotkeyId);
    m_registered = false;
}

bool WindowsGlobalHotkey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Only this id's WM_HOTKEY is consumed; returning true keeps Qt from handling it too.
    if (!m_registered || eventType != "windows_generic_MSG")
        return false;
    const auto *msg = static_cast<const MSG *>(message);
    if (msg->message != WM_HOTKEY || msg->wParam != WPARAM(kHotkeyId))
        return false;
    emit pressed();
    return true;
}
