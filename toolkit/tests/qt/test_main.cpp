// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The main of the GoogleTest programs that drive Qt widgets: the application object on the test
// environment (offscreen, 120 dpi, the forms scaling themselves), then every test.

#include <gtest/gtest.h>

#include <QApplication>

#include "toolkit/tests/environment.h"

int main(int argc, char** argv) {
    toolkit::testing::use_test_environment();
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
