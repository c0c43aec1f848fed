// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/events.h"

#include <exception>

#include "toolkit/error_report.h"

namespace toolkit {

void call_handler(const NotifyEvent& handler, TObject& sender) noexcept {
    if (!handler) return;
    try {
        handler(sender);
    } catch (const std::exception& error) {
        show_error_report(error.what());
    }
}

}  // namespace toolkit
