// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// The text the standard error report shows for an error's message: the message, with a "."
// added when its last character's code is above that of ".".
std::string error_report_text(std::string_view message);

// The standard error report: a modal message box with the stop icon, one OK button, the
// application title as caption and error_report_text(message) as text.
void show_error_report(std::string_view message);

}  // namespace toolkit
