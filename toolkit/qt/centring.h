// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QWidget>
#include <cstdint>

namespace toolkit::qt {

// Keeps a top-level window at the centre of the primary screen, by its outer frame, until it is
// first shown on screen; from then on the window is the user's and the program never moves it.
//
// On X11 the frame is the window manager's: it says how wide it is in _NET_FRAME_EXTENTS. The
// window asks for that before it is mapped (_NET_REQUEST_FRAME_EXTENTS, where the manager offers
// it) and is mapped once the answer is in, so that it appears where it belongs. A manager that
// frames late sets the extents as it maps the window: the window is centred again by them if
// they arrive before its first expose. On Wayland the compositor places windows: nothing is done
// there. Elsewhere (the offscreen platform) the window is centred once, by the frame as known.
class Centring : public QObject, public QAbstractNativeEventFilter {
public:
    // Created with the window's native handle; a child of the window.
    explicit Centring(QWidget& window);
    ~Centring() override;
    Centring(const Centring&) = delete;
    Centring& operator=(const Centring&) = delete;

    // Shows the window: at once, or on X11 once the frame is known (or given up on).
    void show();
    // The program placed the window itself: it is not centred any more.
    void stop();

protected:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    void centre(QMargins frame);
    void show_now();
    bool read_frame_extents(QMargins& frame) const;
    void stop_watching();

    QWidget& window_;
    bool centring_ = true;      // until the first expose, or the program's own placing
    bool watching_ = false;     // the X11 events of the window
    bool frame_asked_ = false;  // of the window manager; until it answers
    bool show_waiting_ = false;
    std::uint32_t window_id_ = 0;
    std::uint32_t frame_extents_atom_ = 0;
    QMargins centred_for_;
};

}  // namespace toolkit::qt
