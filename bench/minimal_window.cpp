// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The least a Qt Widgets program does to put a window on the screen: the yardstick for the
// program's own start-up time and memory. It starts Qt the way the program does and shows an
// empty window with the program's window flags. Given a size, it takes that size, so that the
// pixels of a larger or smaller window count for neither. With --text it also shows one line
// of text in the default font, measured before the window is shown as any layout must: that
// is what the font system costs any window that shows text.
//
//   tarvesco_minimal_window [--text] [WIDTH HEIGHT]
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    // As the program's application does: forms scale themselves, Qt must not.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);

    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    const int sizes = argc - 1 - (text ? 1 : 0);
    const int width = sizes == 2 ? std::atoi(argv[argc - 2]) : 0;
    const int height = sizes == 2 ? std::atoi(argv[argc - 1]) : 0;
    if (!(sizes == 0 || (sizes == 2 && width > 0 && height > 0))) {
        std::fputs("usage: tarvesco_minimal_window [--text] [WIDTH HEIGHT]\n", stderr);
        return 2;
    }

    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (sizes == 2) window.setFixedSize(width, height);
    if (text) (new QLabel("Esperando la introducción del fichero", &window))->adjustSize();
    window.show();
    return QApplication::exec();
}
