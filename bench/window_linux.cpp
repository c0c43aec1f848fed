// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The window benchmark's Linux part. It runs on an X server with no window manager, which it
// watches itself: the moment of mapping is when the server reports it. The memory comes from
// /proc while the window is up, and the peak from the kernel's account of the ended process.
#include <poll.h>
#include <sys/resource.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/clock.h"
#include "bench/process.h"
#include "bench/report.h"
#include "bench/window_bench.h"

namespace bench {
namespace {

// xcb hands out replies and events that the caller frees.
struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// A connection to the X server that sees every window that is created on it: it listens to
// the root window's substructure, so it learns of a top-level window being mapped the moment
// the server sends the news, with no help from the program that maps it.
class XWatch final : public WindowWatch {
public:
    // Connects to $DISPLAY; throws std::runtime_error when it cannot.
    XWatch() {
        int screen_number = 0;
        connection_ = xcb_connect(nullptr, &screen_number);
        if (xcb_connection_has_error(connection_) != 0) {
            xcb_disconnect(connection_);
            const char* display = std::getenv("DISPLAY");
            throw std::runtime_error(std::string("cannot connect to the X server at DISPLAY=") +
                                     (display != nullptr ? display : "(unset)") +
                                     "; run it under scripts/under-xvfb.sh");
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int skip = 0; skip < screen_number && screens.rem > 0; ++skip)
            xcb_screen_next(&screens);
        root_ = screens.data->root;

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
    ~XWatch() override { xcb_disconnect(connection_); }
    XWatch(const XWatch&) = delete;
    XWatch& operator=(const XWatch&) = delete;

    std::unique_ptr<WatchedProgram> start(const std::vector<std::string>& argv) override;
    std::string description() const override { return ", X server " + server_description(); }
    std::vector<std::string> software() const override {
        return {"Qt " TARVESCO_QT_VERSION,
                "X server: " + server_description() + ", no window manager"};
    }

    // Whether a window manager claims the screen: it would map frames around windows and add
    // its own delays.
    bool window_manager_present() {
        return cardinal_property(root_, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)
            .has_value();
    }

    struct Mapped {
        std::uint32_t window = 0;
        std::int64_t nanoseconds = 0;  // on the monotonic clock, as the news was read
    };

    // Waits until process `pid` maps a top-level window. Nothing when `process_fd` (a pidfd)
    // turns readable first, as it does when the process ends, or when the clock reaches
    // `deadline_nanoseconds`.
    std::optional<Mapped> wait_for_mapped(pid_t pid, int process_fd,
                                          std::int64_t deadline_nanoseconds) {
        for (;;) {
            while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
                const std::int64_t now = monotonic_nanoseconds();
                if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
                // Menus and tool tips bypass the window manager; a window of its own does not.
                if (map->event != root_ || map->override_redirect != 0) continue;
                const auto owner = cardinal_property(map->window, net_wm_pid_, XCB_ATOM_CARDINAL);
                if (owner && *owner == static_cast<std::uint32_t>(pid)) {
                    return Mapped{.window = map->window, .nanoseconds = now};
                }
            }
            if (xcb_connection_has_error(connection_) != 0) {
                throw std::runtime_error("the connection to the X server broke");
            }
            const std::int64_t left = deadline_nanoseconds - monotonic_nanoseconds();
            if (left <= 0) return std::nullopt;
            pollfd watched[] = {
                {.fd = xcb_get_file_descriptor(connection_), .events = POLLIN, .revents = 0},
                {.fd = process_fd, .events = POLLIN, .revents = 0}};
            const int ready = ::poll(watched, 2, static_cast<int>(left / 1'000'000 + 1));
            if (ready < 0 && errno != EINTR) {
                throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
            }
            if (ready > 0 && (watched[1].revents & POLLIN) != 0 &&
                (watched[0].revents & POLLIN) == 0) {
                return std::nullopt;
            }
        }
    }

    void size_of(std::uint32_t window, Start& start) {
        Owned<xcb_get_geometry_reply_t> reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        if (!reply) throw std::runtime_error("cannot read the window's size");
        start.width = reply->width;
        start.height = reply->height;
    }

    // Asks the window to close as its close box does: the WM_DELETE_WINDOW protocol.
    void ask_to_close(std::uint32_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = wm_protocols_;
        message.data.data32[0] = wm_delete_window_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

private:
    std::uint32_t atom(const char* name) {
        const auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookie, nullptr));
        if (!reply) throw std::runtime_error(std::string("cannot intern the atom ") + name);
        return reply->atom;
    }

    std::optional<std::uint32_t> cardinal_property(std::uint32_t window, std::uint32_t property,
                                                   std::uint32_t type) {
        const auto cookie = xcb_get_property(connection_, 0, window, property, type, 0, 1);
        Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
        return value;
    }

    // The server's vendor and release.
    std::string server_description() const {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        return std::string(xcb_setup_vendor(setup),
                           static_cast<std::size_t>(xcb_setup_vendor_length(setup))) +
               " release " + std::to_string(setup->release_number);
    }

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t net_wm_pid_ = 0;
    std::uint32_t wm_protocols_ = 0;
    std::uint32_t wm_delete_window_ = 0;
};

// A program started with posix_spawn, watched through the X server and its pidfd.
class XProgram final : public WatchedProgram {
public:
    XProgram(XWatch& watch, const std::vector<std::string>& argv) : watch_(watch), child_(argv) {}

    std::int64_t started() const override { return child_.started(); }
    std::optional<std::int64_t> wait_until_shown(std::int64_t deadline_nanoseconds) override {
        const auto mapped =
            watch_.wait_for_mapped(child_.pid(), child_.process_fd(), deadline_nanoseconds);
        if (!mapped) return std::nullopt;
        window_ = mapped->window;
        return mapped->nanoseconds;
    }
    bool ends_within(int milliseconds) override { return child_.ends_within(milliseconds); }
    // Resident memory as the kernel splits it, in KiB, from /proc/PID/status.
    void measure_shown(Start& start) override {
        std::ifstream status("/proc/" + std::to_string(child_.pid()) + "/status");
        for (std::string line; std::getline(status, line);) {
            const auto value = [&line] { return std::atof(line.c_str() + line.find(':') + 1); };
            if (line.starts_with("RssAnon:")) start.anonymous_kib = value();
            if (line.starts_with("RssFile:")) start.file_kib = value();
            if (line.starts_with("RssShmem:")) start.shared_kib = value();
        }
        watch_.size_of(window_, start);
    }
    void close_window() override { watch_.ask_to_close(window_); }
    int collect(Start& start) override {
        const Child::Ended ended = child_.wait();
        start.peak_kib = static_cast<double>(ended.usage.ru_maxrss);
        const auto milliseconds = [](const timeval& time) {
            return static_cast<double>(time.tv_sec) * 1000 +
                   static_cast<double>(time.tv_usec) / 1000;
        };
        start.cpu_milliseconds =
            milliseconds(ended.usage.ru_utime) + milliseconds(ended.usage.ru_stime);
        return ended.exit_code;
    }
    std::string output() const override { return child_.output(); }

private:
    XWatch& watch_;
    Child child_;
    std::uint32_t window_ = 0;
};

std::unique_ptr<WatchedProgram> XWatch::start(const std::vector<std::string>& argv) {
    // Drops the news received so far, after a round trip, so that none of an earlier
    // program's is still on its way.
    Owned<xcb_get_input_focus_reply_t> round_trip(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
    }
    return std::make_unique<XProgram>(*this, argv);
}

}  // namespace

// From its second character: the text starts on the next line.
const std::string_view kWindowUsageHead = &R"(
usage: tarvesco_window_bench [option...]
  Runs on an X server without a window manager: scripts/under-xvfb.sh tarvesco_window_bench.
  The programs are the ones built beside it unless told; the figures go to linux-window.tsv.
)"[1];

std::vector<Option> own_window_options() { return {}; }

void default_window_programs(WindowOptions& options) {
    if (options.program.empty()) options.program = TARVESCO_PROGRAM;
    if (options.minimal.empty()) options.minimal = TARVESCO_MINIMAL_WINDOW;
    if (options.floor.empty()) options.floor = TARVESCO_SAME_WIDGETS_WINDOW;
}

std::unique_ptr<WindowWatch> watch_windows() {
    auto watch = std::make_unique<XWatch>();
    if (watch->window_manager_present()) {
        say("warning: a window manager runs on this display; its framing adds to every "
            "program's times. scripts/under-xvfb.sh gives a display without one.");
    }
    return watch;
}

void measure_after_rounds(const WindowOptions&, const StartOnce&, Figures&) {}

}  // namespace bench
