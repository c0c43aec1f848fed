# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# The 32-bit Windows program, built with MinGW-w64. SSE2 arithmetic instead of the x87's
# extended precision, so that it computes the same doubles, and texts, as the 64-bit one.
set(TARVESCO_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
