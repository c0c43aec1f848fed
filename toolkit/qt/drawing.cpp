// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPalette>
#include <cmath>

#include "toolkit/qt/native.h"

namespace toolkit::qt {

QColor resolve(Colour colour) {
    switch (colour.source) {
        case Colour::Source::Rgb:
            return QColor(colour.red, colour.green, colour.blue);
        // The text colour of fields with the window background, such as edits.
        case Colour::Source::WindowText:
            return QApplication::palette().color(QPalette::Text);
        case Colour::Source::InfoText:
            return QApplication::palette().color(QPalette::ToolTipText);
    }
    return {};
}

QFont make_font(const Font& font, int pixel_height) {
    QFont made(to_qstring(font.family));
    made.setPixelSize(pixel_height);
    made.setUnderline(font.underline);
    return made;
}

int text_height(const QFont& font) {
    const QFontMetricsF metrics(font);
    return static_cast<int>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));
}

QPixmap pixmap_from(std::span<const std::uint8_t> file, const char* format) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                               static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    // The format is known: guessing it would load every image plugin at start-up.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace toolkit::qt
