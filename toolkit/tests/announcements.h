// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// For tests: what a form's window says to the screen reader of its own accord.

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>
#include <utility>

#include "toolkit/qt/accessible.h"

namespace toolkit::testing {

class Announcements {
public:
    explicit Announcements(const QWidget& window) {
        QObject::connect(toolkit::qt::announcer_of(window), &toolkit::qt::Announcer::announced,
                         &receiver_, [this](const QString& news) { heard_ << news; });
    }

    // What was said since the last call, once the event loop has run as it does when a handler
    // returns.
    QStringList said() {
        QCoreApplication::processEvents();
        return std::exchange(heard_, {});
    }

private:
    QObject receiver_;  // ends the connection with the object
    QStringList heard_;
};

}  // namespace toolkit::testing
