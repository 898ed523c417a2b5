/*
 * Grabs two key combinations on the root window of an X11 display and turns their presses into the
 * hotKeyPressed signal. The constructor grabs the keys and installs the object as a native event
 * filter, nativeEventFilter picks the presses out of the raw xcb events, and Release undoes both
 * steps. They share keycodes_, where a slot holds a grabbed keycode or 0 for a key that is off.
 */
#include "mainframe/global_hotkeys.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

constexpr std::uint16_t kModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT;
// Caps Lock and Num Lock must not switch the keys off, so each is grabbed with those states too.
constexpr std::uint16_t kIgnoredStates[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                            XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// All or nothing: if one of the four lock-state variants is refused, the others are given back, so
// a key never works only while Caps Lock is off.
bool Grab(xcb_connection_t* c, xcb_window_t root, xcb_keycode_t code) {
    bool ok = true;
    for (std::uint16_t extra : kIgnoredStates) {
        // The checked form lets xcb_request_check wait for the reply to this very request, so a
        // refusal shows up here and not later in the event queue.
        xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, root, kModifiers | extra, code,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            std::free(error); // xcb hands errors out with malloc
            ok = false;
        }
    }
    if (!ok)
        for (std::uint16_t extra : kIgnoredStates)
            xcb_ungrab_key(c, code, root, kModifiers | extra);
    return ok;
}

} // namespace

GlobalHotKeys::GlobalHotKeys(QObject* parent) : QObject(parent) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !x11->display())
        return;
    auto* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    if (!screen.data)
        return;
    // Set only once every check has passed, since Release takes a null connection to mean that
    // there is nothing to undo.
    connection_ = c;
    root_ = screen.data->root;
    const KeySym syms[2] = {XK_F8, XK_F6};
    for (int k = 0; k < 2; ++k) {
        // XKeysymToKeycode gives 0 for a symbol the keyboard lacks, which is also the mark of an
        // inactive slot.
        const auto code = static_cast<xcb_keycode_t>(XKeysymToKeycode(x11->display(), syms[k]));
        if (code != 0 && Grab(c, root_, code))
            keycodes_[k] = code;
    }
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotKeys::~GlobalHotKeys() {
    Release();
}

void GlobalHotKeys::Release() {
    if (!connection_)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    auto* c = static_cast<xcb_connection_t*>(connection_);
    for (std::uint8_t& code : keycodes_) {
        if (code == 0)
            continue;
        for (std::uint16_t extra : kIgnoredStates)
            xcb_ungrab_key(c, code, root_, kModifiers | extra);
        code = 0;
    }
    xcb_flush(c);
    connection_ = nullptr;
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit only tells that an event came through SendEvent, so it is masked off before the
    // type is compared.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    auto* key = static_cast<xcb_key_press_event_t*>(message);
    // Only the three wanted bits are compared, so a press with Caps Lock or Num Lock on still
    // matches.
    if ((key->state & kModifiers) != kModifiers)
        return false;
    for (int k = 0; k < 2; ++k) {
        if (keycodes_[k] != 0 && key->detail == keycodes_[k]) {
            // The slot index is the Key value: 0 for F8, 1 for F6. Returning true keeps Qt from
            // handling the press as well.
            emit hotKeyPressed(k);
            return true;
        }
    }
    return false;
}
