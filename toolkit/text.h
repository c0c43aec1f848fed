// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

// Text services that each backend supplies from its platform, for the layer's neutral rules.
namespace toolkit {

// UTF-8 text with every letter in lower case, by the platform's own case rules.
std::string lower_case(std::string_view text);

}  // namespace toolkit
