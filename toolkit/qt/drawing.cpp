// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPalette>
#include <QRawFont>
#include <QtEndian>
#include <cmath>

#include "toolkit/qt/native.h"

namespace toolkit::qt {

// Turns the layout's colours, fonts and picture bytes into Qt objects, and measures lines of text
// in whole pixels. System colours come from the application palette at each call, so a result
// holds the palette of that moment.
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
    // Reached for a source that no case names; the result is an invalid QColor.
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
    // Each part is rounded up alone: ascent 10.2 and descent 3.1 give 11 + 4 = 15, where rounding
    // their sum would give 14.
    return static_cast<int>(std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));
}

int designed_line_offset(const QFont& font, bool centred) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray hhea = raw.fontTable("hhea");
    constexpr int kSelection = 62;  // fsSelection, in the OS/2 table
    constexpr quint16 kUseTypoMetrics = 1 << 7;
    // The reads below need bytes 62 and 63 of OS/2 and bytes 4 to 7 of hhea; a font without them
    // gets no offset.
    if (os2.size() < kSelection + 2 || hhea.size() < 8 || raw.unitsPerEm() <= 0) return 0;
    const auto at = [](const QByteArray& table, int offset) {
        return qFromBigEndian<qint16>(table.constData() + offset);
    };
    if ((static_cast<quint16>(at(os2, kSelection)) & kUseTypoMetrics) == 0) return 0;
    // Whole pixels, as Qt rounds the metrics that it places lines by.
    const auto pixels = [&](int units) {
        return qRound(units * raw.pixelSize() / raw.unitsPerEm());
    };
    const int ascent = pixels(at(hhea, 4));
    // A descent below the baseline is negative in hhea, while Qt's is positive, hence the sign
    // change.
    const int descent = pixels(-at(hhea, 6));
    const QFontMetrics drawn(font);
    const int offset = ascent - drawn.ascent();
    if (!centred) return offset;
    // Centring already absorbs half the difference in line height. With 26 + 6 px by hhea and 20 +
    // 6 px drawn, the offset is 6 at the top of a box, but 6 + (26 - 32) / 2 = 3 when centred.
    return offset + (drawn.ascent() + drawn.descent() - ascent - descent) / 2;
}

QPixmap pixmap_from(std::span<const std::uint8_t> file, const char* format) {
    // The bytes are not copied, so the span must stay valid until the read below is done; the
    // returned pixmap no longer needs it.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                               static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    // The format is known: guessing it would load every image plugin at start-up.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    // If the data cannot be decoded, the image is null and so is the pixmap.
    return QPixmap::fromImage(reader.read());
}

}  // namespace toolkit::qt
