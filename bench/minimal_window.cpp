// The least a Qt Widgets program does to put a window on the screen: the yardstick for the
// program's own start-up time and memory. It starts Qt the way the program does and shows an
// empty window with the program's window flags; given a size, it takes that size, so that
// the pixels of a larger or smaller window do not count for or against either.
//
//   tarvesco_minimal_window [WIDTH HEIGHT]
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // As the program's application does: forms scale themselves, Qt must not.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);

    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (argc != 1) {
        const int width = argc == 3 ? std::atoi(argv[1]) : 0;
        const int height = argc == 3 ? std::atoi(argv[2]) : 0;
        if (width <= 0 || height <= 0) {
            std::fputs("usage: tarvesco_minimal_window [WIDTH HEIGHT]\n", stderr);
            return 2;
        }
        window.setFixedSize(width, height);
    }
    window.show();
    return QApplication::exec();
}
