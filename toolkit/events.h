// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include "toolkit/controls.h"

namespace toolkit {

// Calls `handler`, if there is one. An error that leaves the handler goes no further: it is
// shown in the standard error report, and the program carries on.
void call_handler(const NotifyEvent& handler, TObject& sender) noexcept;

}  // namespace toolkit
