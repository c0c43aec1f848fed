// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "ui/Unit1.h"

#include <string_view>

#include "speedtest/formats.h"
#include "speedtest/run.h"
#include "ui/Unit1_layout.h"
#include "ui/integer_text.h"

namespace ui {

namespace {

// The status line as the read-speed test writes to it.
class StatusLabel final : public speedtest::StatusLine {
public:
    // The label is held by reference and not owned, so it must outlive this object; Button1Click
    // makes one on the stack that lasts for a single run.
    explicit StatusLabel(toolkit::TLabel& label) : label_(label) {}

    void set_text(std::string_view text) override { label_.set_caption(text); }
    void repaint() override { label_.repaint(); }

private:
    toolkit::TLabel& label_;
};

}  // namespace

// limite already holds its starting value when the body runs, so FormCreate can show it while the
// layout loads.
TForm1::TForm1() { load(kForm1Layout); }

void TForm1::FormCreate(toolkit::TObject&) { segundos->set_text(speedtest::decimal_text(limite)); }

void TForm1::Button1Click(toolkit::TObject&) {
    StatusLabel status_line(*estado);
    if (platform != nullptr)
        speedtest::run(Edit1->text(), limite, status_line, *platform);
    else
        speedtest::run(Edit1->text(), limite, status_line);
}

void TForm1::Button2Click(toolkit::TObject&) { close(); }

void TForm1::Button3Click(toolkit::TObject&) {
    // A cancelled dialog leaves the path in Edit1 as it was.
    if (OpenDialog1->execute()) Edit1->set_text(OpenDialog1->file_name());
}

void TForm1::segundosChange(toolkit::TObject&) {
    const ParsedInteger typed = parse_integer(segundos->text());
    // "$A" is taken as 10 and then shown as "10"; "1000" parses but is above the bound, so the old
    // limite stays and replaces it.
    if (typed.error_position == 0 && typed.value >= kShortestLimit && typed.value <= kLongestLimit)
        limite = typed.value;
    // Changes the text only when it differs, and the change this raises finds it settled.
    segundos->set_text(speedtest::decimal_text(limite));
}

void TForm1::SpinButton1UpClick(toolkit::TObject&) {
    // From 999 the step goes to 1. limite is set before the text, since set_text may raise
    // segundosChange, which then reads back the same value.
    limite = limite < kLongestLimit ? limite + 1 : kShortestLimit;
    segundos->set_text(speedtest::decimal_text(limite));
}

void TForm1::SpinButton1DownClick(toolkit::TObject&) {
    // From 1 the step goes to 999, so 0 is not reached.
    limite = limite > kShortestLimit ? limite - 1 : kLongestLimit;
    segundos->set_text(speedtest::decimal_text(limite));
}

}  // namespace ui
