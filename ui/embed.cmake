# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Writes the bytes of INPUT into OUTPUT as a C++ header: inline constexpr std::uint8_t NAME[].
file(READ "${INPUT}" bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
# Sixteen bytes a line keeps the header readable in a diff.
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT_NAME} by embed.cmake; do not edit.
#pragma once

#include <cstdint>

namespace ui {

inline constexpr std::uint8_t ${NAME}[] = {
    ${bytes}
};

}  // namespace ui
")
