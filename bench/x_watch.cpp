// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "bench/x_watch.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "bench/clock.h"

namespace bench {
namespace {

// xcb hands out replies and events that the caller frees.
struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};
// A null reply or event leaves it empty, which the code below tests as a failure or as the end of
// the queue.
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

}  // namespace

XWatch::XWatch() {
    int screen_number = 0;
    connection_ = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection_) != 0) {
        // xcb_connect returns an object even when it fails, and that has to be released too. The
        // destructor does not run for a constructor that throws, hence the call here.
        xcb_disconnect(connection_);
        const char* display = std::getenv("DISPLAY");
        throw std::runtime_error(std::string("cannot connect to the X server at DISPLAY=") +
                                 (display != nullptr ? display : "(unset)") +
                                 "; run it under scripts/under-xvfb.sh");
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // The connection names its default screen by number, but the screens can only be walked one by
    // one.
    for (int skip = 0; skip < screen_number && screens.rem > 0; ++skip) xcb_screen_next(&screens);
    root_ = screens.data->root;

    // This mask on the root window reports the mapping of its direct children, whichever client
    // made them. The request is the checked kind, so that a refusal shows up here and not later
    // among the events.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    Owned<xcb_generic_error_t> error(xcb_request_check(
        connection_,
        xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask)));
    if (error) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot listen to the root window's substructure");
    }
    net_wm_pid_ = atom("_NET_WM_PID");
    wm_protocols_ = atom("WM_PROTOCOLS");
    wm_delete_window_ = atom("WM_DELETE_WINDOW");
}

XWatch::~XWatch() { xcb_disconnect(connection_); }

std::uint32_t XWatch::atom(const char* name) {
    // The 0 asks the server to create the atom if no client has named it yet, so a missing name is
    // no error.
    const auto cookie =
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
    if (!reply) throw std::runtime_error(std::string("cannot intern the atom ") + name);
    return reply->atom;
}

std::optional<std::uint32_t> XWatch::cardinal_property(std::uint32_t window, std::uint32_t property,
                                                       std::uint32_t type) {
    // Asks for one unit of four bytes. If the property is absent or of another type, the reply
    // carries no value, and the checks below turn that into nullopt.
    const auto cookie = xcb_get_property(connection_, 0, window, property, type, 0, 1);
    Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return value;
}

void XWatch::forget_events() {
    // The focus itself does not matter. The server answers in order, so once this reply is here,
    // the events it sent earlier are in the local queue and the loop can drop them. Without the
    // round trip, some could still arrive during the next wait.
    Owned<xcb_get_input_focus_reply_t> round_trip(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
    }
}

// Takes turns between emptying the event queue and sleeping in poll. An empty result means either
// that the deadline passed or that the process ended first; the caller has to find out which.
std::optional<XWatch::Mapped> XWatch::wait_for_mapped(pid_t pid, int process_fd,
                                                      std::int64_t deadline_nanoseconds) {
    for (;;) {
        // The queue has to be empty before poll: waiting for a property's reply may already have
        // moved events from the socket into it, and poll would sleep on without seeing them.
        while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            // Read before the property is asked for, so that this round trip does not count as
            // start-up time.
            const std::int64_t now = monotonic_nanoseconds();
            // The top bit marks events sent by another client and is masked off to leave the type.
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            // Menus and tool tips bypass the window manager; a window of its own does not.
            if (map->event != root_ || map->override_redirect != 0) continue;
            // A window without the property, or with another process's number, is passed over and
            // the wait goes on.
            const auto owner = cardinal_property(map->window, net_wm_pid_, XCB_ATOM_CARDINAL);
            if (owner && *owner == static_cast<std::uint32_t>(pid)) {
                return Mapped{.window = map->window, .nanoseconds = now};
            }
        }
        // An empty queue and a broken connection look the same to the loop above, so this tells
        // them apart.
        if (xcb_connection_has_error(connection_) != 0) {
            throw std::runtime_error("the connection to the X server broke");
        }
        const std::int64_t left = deadline_nanoseconds - monotonic_nanoseconds();
        if (left <= 0) return std::nullopt;
        pollfd watched[] = {
            {.fd = xcb_get_file_descriptor(connection_), .events = POLLIN, .revents = 0},
            {.fd = process_fd, .events = POLLIN, .revents = 0}};
        // Rounded up to whole milliseconds: 1,500,000 ns left gives 2, and 400,000 gives 1 and not
        // 0, which would make the loop spin. An interrupted poll goes round again with the time
        // left worked out afresh.
        const int ready = ::poll(watched, 2, static_cast<int>(left / 1'000'000 + 1));
        if (ready < 0 && errno != EINTR) {
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        // When both are readable, the X events go first, so a window mapped just before the
        // process ended is still found.
        if (ready > 0 && (watched[1].revents & POLLIN) != 0 && (watched[0].revents & POLLIN) == 0) {
            return std::nullopt;
        }
    }
}

XWatch::Size XWatch::size_of(std::uint32_t window) {
    Owned<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!reply) throw std::runtime_error("cannot read the window's size");
    return {.width = reply->width, .height = reply->height};
}

// Sends the message a window manager sends when the user closes a window. It is a request: the
// program ends by itself, and the caller waits for that.
void XWatch::ask_to_close(std::uint32_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = wm_protocols_;
    message.data.data32[0] = wm_delete_window_;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // xcb keeps requests in a buffer; without the flush this one could stay there while the caller
    // waits for the program to end.
    xcb_flush(connection_);
}

std::string XWatch::server_description() const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // The vendor's name has no terminating zero, so its length must be given.
    return std::string(xcb_setup_vendor(setup),
                       static_cast<std::size_t>(xcb_setup_vendor_length(setup))) +
           " release " + std::to_string(setup->release_number);
}

bool XWatch::window_manager_present() {
    // Window managers that follow the desktop conventions set this property on the root window, so
    // its presence is enough and its value is not looked at.
    return cardinal_property(root_, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).has_value();
}

}  // namespace bench
