// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// UTF-8 inside the benchmarks, UTF-16 at Windows' boundary.

#include <string>
#include <string_view>

namespace bench {

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view text);

}  // namespace bench
