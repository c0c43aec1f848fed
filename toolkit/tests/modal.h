// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// For tests: handle a modal window (an error report, a file dialog) while the code under test
// waits in its modal loop.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace toolkit::testing {

// While it exists, calls `handle` with the next modal window once it is shown; `handle` must
// close it, and must not throw, since it runs inside Qt's event loop.
class ModalHandler {
public:
    explicit ModalHandler(std::function<void(QWidget&)> handle) : handle_(std::move(handle)) {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) return;
            timer_.stop();
            handled_ = true;
            handle_(*modal);
        });
        timer_.start(10);
    }

    bool handled() const { return handled_; }

private:
    std::function<void(QWidget&)> handle_;
    QTimer timer_;
    bool handled_ = false;
};

}  // namespace toolkit::testing
