#pragma once

#include "platform/GlobalHotkey.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

// The key is grabbed on the root window through the application's own X connection, so its
// presses arrive with the application's other X events and are picked out before Qt sees them.
// Presses while a window of the program has the focus go to that window as usual.
class X11GlobalHotkey : public GlobalHotkey, public QAbstractNativeEventFilter {
public:
    // nullptr unless the application runs on X11.
    static std::unique_ptr<GlobalHotkey> create();
    X11GlobalHotkey(xcb_connection_t *connection, xcb_window_t root);
    ~X11GlobalHotkey() override;

    Grab grab(QKeyCombination key) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void release();
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) const;

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_keycode_t m_keycode = 0;
    uint16_t m_modifiers = 0;
};
