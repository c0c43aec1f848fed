// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/qt/centring.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "toolkit/scaling.h"

namespace toolkit::qt {

namespace {

// xcb hands out replies that the caller frees.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T* reply) {
    return Reply<T>(reply, &std::free);
}

xcb_connection_t* x11_connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const auto reply = own(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Whether the window manager running now says that it offers the given protocol.
bool supported(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t protocol) {
    const auto cookie = xcb_get_property(connection, 0, root, atom(connection, "_NET_SUPPORTED"),
                                         XCB_ATOM_ATOM, 0, 4096);
    const auto reply = own(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == protocol) return true;
    return false;
}

// How long a window whose frame was asked for waits to be shown, should a window manager that
// offers the answer never give it.
constexpr int kFrameWaitMilliseconds = 2000;

}  // namespace

Centring::Centring(QWidget& window) : QObject(&window), window_(window) {
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
        centring_ = false;  // the compositor places windows
        return;
    }
    if (window.windowHandle() == nullptr) window.winId();
    centre(window.windowHandle()->frameMargins());
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;

    xcb_connection_t* connection = x11_connection();
    if (connection == nullptr) return;
    window_id_ = static_cast<xcb_window_t>(window.winId());
    frame_extents_atom_ = atom(connection, "_NET_FRAME_EXTENTS");
    QCoreApplication::instance()->installNativeEventFilter(this);
    watching_ = true;
    QMargins frame;
    if (read_frame_extents(frame)) {
        centre(frame);
        return;
    }
    const auto tree =
        own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window_id_), nullptr));
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (!tree || !supported(connection, tree->root, request)) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_id_;
    message.type = request;
    xcb_send_event(connection, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    frame_asked_ = true;
}

Centring::~Centring() { stop_watching(); }

void Centring::show() {
    if (!frame_asked_) {
        window_.show();
        return;
    }
    if (show_waiting_) return;
    show_waiting_ = true;
    QTimer::singleShot(kFrameWaitMilliseconds, this, [this] {
        if (show_waiting_) show_now();
    });
}

void Centring::stop() { centring_ = false; }

void Centring::show_now() {
    show_waiting_ = false;
    window_.show();
}

// The client area is placed, not the frame: Qt would otherwise place it by the frame as Qt knows
// it at that moment, which on X11 may still be none while the window manager has one.
void Centring::centre(QMargins frame) {
    const QSize outer = window_.size().grownBy(frame);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const Bounds at = centred(screen.width(), screen.height(), outer.width(), outer.height());
    const QRect client(QPoint(at.left + frame.left(), at.top + frame.top()), window_.size());
    window_.setGeometry(client);
    // The native window too, hidden as it may be: so the window manager is told the place the
    // program chose (a position hint) rather than left to choose one.
    window_.windowHandle()->setGeometry(client);
    centred_for_ = frame;
}

bool Centring::read_frame_extents(QMargins& frame) const {
    xcb_connection_t* connection = x11_connection();
    if (connection == nullptr) return false;
    const auto cookie =
        xcb_get_property(connection, 0, window_id_, frame_extents_atom_, XCB_ATOM_CARDINAL, 0, 4);
    const auto reply = own(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return false;
    // Left, right, top, bottom.
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    frame = QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                     static_cast<int>(extents[1]), static_cast<int>(extents[3]));
    return true;
}

// Reads the window's events before Qt does: the frame extents it is given, and its first
// expose, after which a move is the user's and the window is left where it is.
bool Centring::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (changed->window != window_id_ || changed->atom != frame_extents_atom_) break;
            QMargins frame;
            if (!read_frame_extents(frame)) break;
            if (centring_ && frame != centred_for_) centre(frame);
            if (frame_asked_) {
                frame_asked_ = false;
                // Once Qt too has read the new extents.
                if (show_waiting_)
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            if (show_waiting_) show_now();
                        },
                        Qt::QueuedConnection);
            }
            break;
        }
        case XCB_EXPOSE:
            if (reinterpret_cast<const xcb_expose_event_t*>(event)->window != window_id_) break;
            centring_ = false;
            stop_watching();
            break;
        default:
            break;
    }
    return false;
}

void Centring::stop_watching() {
    if (!watching_) return;
    watching_ = false;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

}  // namespace toolkit::qt
