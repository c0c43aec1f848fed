// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The floor of the program's design on Linux: a Qt Widgets window with the program's widgets
// and nothing else. It builds every control of the program's stored layout as the Qt layer
// does (labels, line edits, push buttons, the picture in a label, a plain widget where the spin
// button stands), with the same fonts scaled by the same text-height rule, the same colours and
// the same window size, through the Qt layer's own fonts, colours and picture reader, but
// connects no handler and runs no logic. What the program costs
// beyond it is the price of its own code.
//
//   tarvesco_same_widgets_window
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "bench/floor_layout.h"
#include "toolkit/qt/native.h"
#include "toolkit/scaling.h"

namespace {

using toolkit::ControlDesign;
using toolkit::ControlKind;
using toolkit::qt::make_font;
using toolkit::qt::resolve;
using toolkit::qt::to_qstring;

constexpr auto& kWindow = bench::kFloorWindow;
constexpr auto& kControls = bench::kFloorControls;

}  // namespace

int main(int argc, char** argv) {
    // As the program's application does: forms scale themselves, Qt must not.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);

    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(to_qstring(kWindow.caption));
    const toolkit::Scale scale = toolkit::form_scale(
        kWindow.pixels_per_inch, kWindow.font.height, kWindow.text_height,
        static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY())),
        [](int font_height) {
            return toolkit::qt::text_height(make_font(kWindow.font, font_height));
        });
    const int font_height = scale.font_height;
    const auto scaled = [&](int length) { return scale(length); };
    window.setFont(make_font(kWindow.font, font_height));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, resolve(kWindow.colour));
    palette.setColor(QPalette::WindowText, resolve(kWindow.font.colour));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setFixedSize(scaled(kWindow.client_width), scaled(kWindow.client_height));

    for (const ControlDesign& design : kControls) {
        QWidget* widget = nullptr;
        switch (design.kind) {
            case ControlKind::Label: {
                auto* label = new QLabel(to_qstring(design.text), &window);
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->setAutoFillBackground(true);
                if (design.background) {
                    QPalette own = label->palette();
                    own.setColor(QPalette::Window, resolve(*design.background));
                    label->setPalette(own);
                }
                widget = label;
                break;
            }
            case ControlKind::Edit:
                widget = new QLineEdit(to_qstring(design.text), &window);
                break;
            case ControlKind::Button:
                widget = new QPushButton(to_qstring(design.text), &window);
                break;
            case ControlKind::Image: {
                auto* picture = new QLabel(&window);
                picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                picture->setPixmap(toolkit::qt::pixmap_from(design.picture, "BMP"));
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
            widget->setFont(make_font(*design.font, scaled(design.font->height)));
            QPalette own = widget->palette();
            own.setColor(design.kind == ControlKind::Edit ? QPalette::Text : QPalette::WindowText,
                         resolve(design.font->colour));
            widget->setPalette(own);
        }
        const toolkit::Bounds bounds = scale(design.bounds);
        widget->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
        if (design.kind == ControlKind::Label && design.auto_size) widget->adjustSize();
    }
    window.show();
    return QApplication::exec();
}
