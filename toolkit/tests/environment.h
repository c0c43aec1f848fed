// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#pragma once

// What the window tests run with, so that a test program started by hand behaves as under
// ctest: no display needed, the density the layouts were designed at unless the caller asks
// for another (QT_FONT_DPI), and the forms scaling themselves, not Qt. Fonts come from
// fontconfig, where fonts-liberation serves Arial and Arial Narrow.

#include <QtGlobal>

namespace toolkit::testing {

inline void use_test_environment() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "120");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

}  // namespace toolkit::testing
