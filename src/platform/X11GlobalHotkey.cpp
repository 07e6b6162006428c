/*
 * Grabs one key combination on the root window through the application's own xcb connection and
 * turns its presses into pressed(). grab() maps the Qt key to an unshifted keysym, then looks up a
 * keycode for it in the server's keyboard mapping. It grabs that keycode once for each Caps Lock
 * and Num Lock state, all four or none. The native event filter then picks out the root window's
 * matching presses. m_keycode is nonzero only while grabs are held, and with m_modifiers it is
 * what release() ungrabs and what the filter compares against.
 */
#include "platform/X11GlobalHotkey.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace {

// The modifiers that tell combinations apart; Caps Lock and Num Lock (Lock, Mod2) are not among
// them, so the key is grabbed with each state of those as well.
constexpr uint16_t kMeaningful =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
constexpr uint16_t kLocks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                               XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The error code the server puts in a refused grab's reply, compared below to tell HeldElsewhere
// from Unsupported.
constexpr uint8_t kBadAccess = 10;

// The keysym of the unshifted key: letters as lower case, digits, function keys, Space.
xcb_keysym_t keysymOf(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'a' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    // The F-key keysyms run on without gaps, so Qt::Key_F3 gives 0xffbe + 2 = 0xffc0.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0xffbe + (key - Qt::Key_F1); // XK_F1
    if (key == Qt::Key_Space)
        return ' ';
    return 0;
}

// Alt is taken as Mod1 and Meta as Mod4, the same bits kMeaningful keeps, so a press's state can
// be compared with the grabbed mask.
uint16_t modifiersOf(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

std::unique_ptr<GlobalHotkey> X11GlobalHotkey::create()
{
    // There is no X connection without a Qt GUI application running on the xcb platform.
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t *connection = x11->connection();
    // Only the first screen's root window is used.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return nullptr;
    return std::make_unique<X11GlobalHotkey>(connection, screen->root);
}

X11GlobalHotkey::X11GlobalHotkey(xcb_connection_t *connection, xcb_window_t root)
    : m_connection(connection), m_root(root)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalHotkey::~X11GlobalHotkey()
{
    release();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

xcb_keycode_t X11GlobalHotkey::keycodeOf(xcb_keysym_t keysym) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const uint8_t first = setup->min_keycode;
    // The range is inclusive: with keycodes 8 to 255 the mapping is asked for 248 of them.
    const int count = setup->max_keycode - first + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr),
        &std::free);
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKey = mapping->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    // Only the first two columns (plain and shifted) belong to the key's own level.
    for (int code = 0; code * perKey < total; ++code)
        for (int column = 0; column < std::min(perKey, 2); ++column)
            if (syms[code * perKey + column] == keysym)
                return xcb_keycode_t(first + code);
    return 0;
}

GlobalHotkey::Grab X11GlobalHotkey::grab(QKeyCombination key)
{
    release();
    const xcb_keysym_t keysym = keysymOf(key.key());
    const xcb_keycode_t keycode = keysym ? keycodeOf(keysym) : 0;
    if (keycode == 0)
        return Grab::Unsupported;
    const uint16_t modifiers = modifiersOf(key.keyboardModifiers());
    // Each grab is checked: the server refuses one with BadAccess when another client holds it.
    bool refused = false;
    int taken = 0;
    for (const uint16_t locks : kLocks) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(m_connection, 1, m_root, modifiers | locks, keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            refused = refused || error->error_code == kBadAccess;
            std::free(error);
            break;
        }
        ++taken;
    }
    // Stored before the check, so that a partial grab can still be undone by release() below.
    m_keycode = keycode;
    m_modifiers = modifiers;
    if (taken == int(std::size(kLocks)))
        return Grab::Taken;
    release();
    return refused ? Grab::HeldElsewhere : Grab::Unsupported;
}

void X11GlobalHotkey::release()
{
    if (m_keycode == 0)
        return;
    for (const uint16_t locks : kLocks)
        xcb_ungrab_key(m_connection, m_keycode, m_root, m_modifiers | locks);
    // xcb only buffers the ungrab requests; flushing sends them now.
    xcb_flush(m_connection);
    m_keycode = 0;
}

bool X11GlobalHotkey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_keycode == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit only marks an event sent by another client, so it is masked off.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // Presses in the program's own windows are theirs; only those the grab took come here.
    if (press->event != m_root || press->detail != m_keycode ||
        (press->state & kMeaningful) != m_modifiers)
        return false;
    emit pressed();
    return true;
}
