// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace bench {

// A connection to the X server that sees every window that is created on it: it listens to
// the root window's substructure, so it learns of a top-level window being mapped the moment
// the server sends the news, with no help from the program that maps it.
class XWatch {
public:
    // Connects to $DISPLAY; throws std::runtime_error when it cannot.
    XWatch();
    ~XWatch();
    XWatch(const XWatch&) = delete;
    XWatch& operator=(const XWatch&) = delete;

    struct Mapped {
        std::uint32_t window = 0;
        std::int64_t nanoseconds = 0;  // on the monotonic clock, as the news was read
    };

    // Drops the news received so far, after a round trip, so that none of an earlier
    // program's is still on its way.
    void forget_events();

    // Waits until process `pid` maps a top-level window. Nothing when `process_fd` (a pidfd)
    // turns readable first, as it does when the process ends, or when the clock reaches
    // `deadline_nanoseconds`.
    std::optional<Mapped> wait_for_mapped(pid_t pid, int process_fd,
                                          std::int64_t deadline_nanoseconds);

    struct Size {
        int width = 0;
        int height = 0;
    };
    Size size_of(std::uint32_t window);

    // Asks the window to close as its close box does: the WM_DELETE_WINDOW protocol.
    void ask_to_close(std::uint32_t window);

    // The server's vendor and release, and whether a window manager claims the screen (it
    // would map frames around windows and add its own delays).
    std::string server_description() const;
    bool window_manager_present();

private:
    std::uint32_t atom(const char* name);
    std::optional<std::uint32_t> cardinal_property(std::uint32_t window, std::uint32_t property,
                                                   std::uint32_t type);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t net_wm_pid_ = 0;
    std::uint32_t wm_protocols_ = 0;
    std::uint32_t wm_delete_window_ = 0;
};

}  // namespace bench
