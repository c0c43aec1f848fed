// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The floor of the program's design on Linux: a Qt Widgets window with the program's widgets
// and nothing else. It builds every control of the program's stored layout as the Qt layer
// does (labels, line edits, push buttons, the picture in a label, a plain widget where the spin
// button stands), with the same fonts scaled by the same text-height rule, the same colours and
// the same window size, but connects no handler and runs no logic. What the program costs
// beyond it is the price of its own code.
//
//   tarvesco_same_widgets_window
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <array>
#include <cmath>

#include "bench/floor_layout.h"
#include "toolkit/scaling.h"

namespace {

using toolkit::ControlDesign;
using toolkit::ControlKind;

constexpr auto& kWindow = bench::kFloorWindow;
constexpr auto& kControls = bench::kFloorControls;

QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont font_of(const toolkit::Font& font, int pixel_height) {
    QFont made(text_of(font.family));
    made.setPixelSize(pixel_height);
    made.setUnderline(font.underline);
    return made;
}

QColor colour_of(const toolkit::Colour& colour) {
    switch (colour.source) {
        case toolkit::Colour::Source::WindowText:
            return QApplication::palette().color(QPalette::WindowText);
        case toolkit::Colour::Source::InfoText:
            return QApplication::palette().color(QPalette::ToolTipText);
        case toolkit::Colour::Source::Rgb:
            break;
    }
    return {colour.red, colour.green, colour.blue};
}

}  // namespace

int main(int argc, char** argv) {
    // As the program's application does: forms scale themselves, Qt must not.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);

    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(text_of(kWindow.caption));
    const toolkit::Scale scale = toolkit::form_scale(
        kWindow.pixels_per_inch, kWindow.font.height, kWindow.text_height,
        static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY())),
        [](int font_height) {
            const QFontMetricsF metrics(font_of(kWindow.font, font_height));
            return static_cast<int>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));
        });
    const int font_height = scale.font_height;
    const auto scaled = [&](int length) { return scale(length); };
    window.setFont(font_of(kWindow.font, font_height));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, colour_of(kWindow.colour));
    palette.setColor(QPalette::WindowText, colour_of(kWindow.font.colour));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setFixedSize(scaled(kWindow.client_width), scaled(kWindow.client_height));

    for (const ControlDesign& design : kControls) {
        QWidget* widget = nullptr;
        switch (design.kind) {
            case ControlKind::Label: {
                auto* label = new QLabel(text_of(design.text), &window);
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->setAutoFillBackground(true);
                if (design.background) {
                    QPalette own = label->palette();
                    own.setColor(QPalette::Window, colour_of(*design.background));
                    label->setPalette(own);
                }
                widget = label;
                break;
            }
            case ControlKind::Edit:
                widget = new QLineEdit(text_of(design.text), &window);
                break;
            case ControlKind::Button:
                widget = new QPushButton(text_of(design.text), &window);
                break;
            case ControlKind::Image: {
                auto* picture = new QLabel(&window);
                picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                QByteArray bytes =
                    QByteArray::fromRawData(reinterpret_cast<const char*>(design.picture.data()),
                                            static_cast<qsizetype>(design.picture.size()));
                QBuffer buffer(&bytes);
                QImageReader reader(&buffer, "BMP");
                picture->setPixmap(QPixmap::fromImage(reader.read()));
                widget = picture;
                break;
            }
            case ControlKind::SpinButton:
                widget = new QWidget(&window);
                break;
            case ControlKind::OpenDialog:
                continue;
        }
        if (design.font) {
            widget->setFont(font_of(*design.font, scaled(design.font->height)));
            QPalette own = widget->palette();
            own.setColor(design.kind == ControlKind::Edit ? QPalette::Text : QPalette::WindowText,
                         colour_of(design.font->colour));
            widget->setPalette(own);
        }
        const toolkit::Bounds bounds = scale(design.bounds);
        widget->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
        if (design.kind == ControlKind::Label && design.auto_size) widget->adjustSize();
    }
    window.show();
    return QApplication::exec();
}
