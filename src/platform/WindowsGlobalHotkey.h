#pragma once

#include "platform/GlobalHotkey.h"

#include <QAbstractNativeEventFilter>

// A hot key registered for the user-interface thread (RegisterHotKey without a window): its
// WM_HOTKEY messages come through the thread's queue and are picked out before Qt sees them.
class WindowsGlobalHotkey : public GlobalHotkey, public QAbstractNativeEventFilter {
public:
    WindowsGlobalHotkey();
    ~WindowsGlobalHotkey() override;

    Grab grab(QKeyCombination key) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void release();

    bool m_registered = false;
};
