// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

// The test driver on Qt: QtTest's mouse and key events on the real widgets, the accessibility
// interfaces that AT-SPI hands screen readers, and the window's announcer.

#include "toolkit/tests/driver.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <cmath>

#include "toolkit/qt/native.h"
#include "toolkit/tests/announcements.h"
#include "toolkit/tests/modal.h"

namespace toolkit::testing {

namespace {

// QColor::rgb() carries the alpha in its top byte. The mask drops it so the result compares equal
// to what rgb() builds from a layout colour: opaque red, 0xFFFF0000, becomes 0xFF0000.
Rgb rgb_of(const QColor& colour) { return colour.rgb() & 0xFFFFFFu; }

QString to_q(std::string_view text) { return qt::to_qstring(text); }
std::string from_q(const QString& text) { return text.toStdString(); }

// A const control still yields a mutable widget, since events have to be sent to it. The pointer
// is dereferenced unchecked, so the control must already have its widget.
QWidget& widget_of(const TControl& control) { return *control.native().widget; }

// The widget class that shows each kind of control.
const char* widget_class(ControlKind kind) {
    // find() passes these names to QObject::inherits(), which compares them with meta-object class
    // names, so a class in a namespace needs its full qualified name. Labels and images share
    // QLabel, so the class alone does not tell them apart.
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::Image:
            return "QLabel";
        case ControlKind::Edit:
            return "QLineEdit";
        case ControlKind::Button:
            return "QPushButton";
        case ControlKind::SpinButton:
            return "toolkit::qt::SpinButton";
        case ControlKind::OpenDialog:
            break;
    }
    return "";
}

Role role_of(QAccessible::Role role) {
    // Qt's SpinBox is the role that reads as SpinButton here. A role without a case becomes Other,
    // so a test for a further role needs its own case first.
    switch (role) {
        case QAccessible::EditableText:
            return Role::Text;
        case QAccessible::StaticText:
            return Role::Label;
        case QAccessible::Button:
            return Role::Button;
        case QAccessible::Graphic:
            return Role::Graphic;
        case QAccessible::StatusBar:
            return Role::StatusBar;
        case QAccessible::SpinBox:
            return Role::SpinButton;
        default:
            return Role::Other;
    }
}

// The text a label shows each time it is painted.
class PaintRecorder : public QObject {
public:
    // Installing the filter is all the hooking there is: Qt drops it when this object is
    // destroyed, so replacing the recorder ends the recording.
    explicit PaintRecorder(QLabel& label) : label_(label) { label.installEventFilter(this); }
    std::vector<std::string> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter sees the event before the label does, so the text recorded is the one about to
        // be drawn.
        if (watched == &label_ && event->type() == QEvent::Paint) {
            painted.push_back(from_q(label_.text()));
        }
        // Returning true would swallow the event, and the label would never paint.
        return false;
    }

private:
    QLabel& label_;
};

// Each cast gives null for another widget class, so the first that succeeds decides. A widget that
// is none of the three, such as the spin button, reads as empty.
std::string text_of(QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget)) return from_q(label->text());
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return from_q(edit->text());
    if (auto* button = qobject_cast<QPushButton*>(&widget)) return from_q(button->text());
    return {};
}

Look look_of(QWidget& widget) {
    Look look;
    // geometry() is relative to the parent widget and leaves out any frame, so it gives client
    // pixels of the form for a direct child of the window.
    const QRect geometry = widget.geometry();
    look.bounds = {geometry.left(), geometry.top(), geometry.width(), geometry.height()};
    look.text = text_of(widget);
    look.family = from_q(widget.font().family());
    // pixelSize() is -1 for a font that was set in points, so a check on this height also shows
    // that the font was set in pixels.
    look.pixel_height = widget.font().pixelSize();
    look.underline = widget.font().underline();
    // As fontconfig resolves the family asked for.
    const QFontInfo drawn(widget.font());
    // QFontInfo describes the font that matching arrived at, while widget.font() above only
    // repeats the request; the two families differ when a substitute is used.
    look.drawn_family = from_q(drawn.family());
    look.drawn_style = from_q(drawn.styleName());
    // A line edit draws its text with the palette's Text role and a label with WindowText, so
    // reading one role for both could report a colour that is not on the screen.
    look.text_colour = rgb_of(widget.palette().color(
        qobject_cast<QLineEdit*>(&widget) ? QPalette::Text : QPalette::WindowText));
    // An image is a QLabel too, but one with a pixmap; this test keeps the label-only fields at
    // their defaults for it.
    if (auto* label = qobject_cast<QLabel*>(&widget); label && label->pixmap().isNull()) {
        // Without autoFillBackground the palette's Window colour is not painted behind the label,
        // so the background stays unset instead of naming a colour nobody sees.
        if (label->autoFillBackground())
            look.background = rgb_of(label->palette().color(QPalette::Window));
        look.one_line_from_the_top_left =
            label->alignment() == (Qt::AlignLeft | Qt::AlignTop) && !label->wordWrap();
        look.shows_ampersands = label->textFormat() == Qt::PlainText;
    }
    return look;
}

}  // namespace

Rgb system_colour(Colour::Source source) {
    // WindowText is read from the palette's Text role, the same one that look_of() reads for a
    // line edit. Rgb marks a colour that the layout spells out itself, so there is nothing to look
    // up and it falls through to 0.
    switch (source) {
        case Colour::Source::WindowText:
            return rgb_of(QApplication::palette().color(QPalette::Text));
        case Colour::Source::InfoText:
            return rgb_of(QApplication::palette().color(QPalette::ToolTipText));
        case Colour::Source::Rgb:
            break;
    }
    return 0;
}

struct Driver::Native {
    // Listening starts here, when the driver is built; news announced earlier is not heard.
    explicit Native(QWidget& window) : heard(window) {}
    Announcements heard;
    std::unique_ptr<PaintRecorder> recorder;
    // Never filled: it gives painted() something to return a reference to while there is no
    // recorder.
    std::vector<std::string> no_paints;
};

// The form's native window must exist by now, and the form must outlive the driver, which keeps
// only a reference to it.
Driver::Driver(TForm& form)
    : form_(form), native_(std::make_unique<Native>(*form.native().window)) {}

// Defined here because unique_ptr needs the complete Native to delete it, and the header only
// declares that type.
Driver::~Driver() = default;

void Driver::show(bool active) {
    QWidget& window = *form_.native().window;
    // The form has to be shown before the waits below, since windowHandle() is null until the
    // window has been created natively.
    form_.show();
    // A wait that times out is recorded as a test failure but does not stop the test, so later
    // checks may fail as a consequence.
    if (!QTest::qWaitForWindowExposed(window.windowHandle())) ADD_FAILURE() << "never drawn";
    if (active && !QTest::qWaitForWindowActive(&window)) ADD_FAILURE() << "never active";
    // Handles what showing the window has queued, so that a test starts from a settled state.
    QCoreApplication::processEvents();
}

// The parameter is ignored: a widget's visible flag changes within the call that hides it, so
// there is nothing to wait for.
bool Driver::shown(bool) { return form_.native().window->isVisible(); }

Screen Driver::screen() {
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    return {size.width(), size.height()};
}

Bounds Driver::outer_bounds() {
    const QRect frame = form_.native().window->frameGeometry();
    return {frame.left(), frame.top(), frame.width(), frame.height()};
}

// With no position given, QTest clicks the middle of the widget; click_at() is for controls where
// the place matters, such as the halves of the spin button.
void Driver::click(const TControl& control) {
    QTest::mouseClick(&widget_of(control), Qt::LeftButton);
}

void Driver::click_at(const TControl& control, int x, int y) {
    QTest::mouseClick(&widget_of(control), Qt::LeftButton, {}, QPoint(x, y));
}

void Driver::mouse_down(const TControl& control, int x, int y, bool left) {
    QTest::mousePress(&widget_of(control), left ? Qt::LeftButton : Qt::RightButton, {},
                      QPoint(x, y));
}

void Driver::mouse_move(const TControl& control, int x, int y) {
    QTest::mouseMove(&widget_of(control), QPoint(x, y));
}

void Driver::mouse_up(const TControl& control, int x, int y, bool left) {
    QTest::mouseRelease(&widget_of(control), left ? Qt::LeftButton : Qt::RightButton, {},
                        QPoint(x, y));
}

void Driver::wait(int milliseconds) { QTest::qWait(milliseconds); }

bool Driver::wait_until(const std::function<bool()>& done, int milliseconds) {
    // The condition is tested before any waiting, so one that already holds returns at once;
    // otherwise events are handled between tests until the time is up.
    return QTest::qWaitFor(done, milliseconds);
}

Report Driver::report_from(const std::function<void()>& action) {
    Report report;
    // The handler must exist before the action runs, because an action that opens a modal box does
    // not return until the box is closed. Its timer fires inside the box's own event loop. It
    // serves one modal window only, so a second one would stay open.
    const ModalHandler handler([&report](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        // Some other modal window is closed so that the action can return, and the report stays at
        // shown = false. The comma expression discards the bool from close(), as this lambda
        // returns nothing.
        if (box == nullptr) return modal.close(), void();
        // Everything is read while the box is still open. The only_ok check needs both halves:
        // standardButtons() does not list custom buttons, and the count of buttons catches those.
        report = {
            .shown = true,
            .caption = from_q(box->windowTitle()),
            .text = from_q(box->text()),
            .error_icon = box->icon() == QMessageBox::Critical,
            .only_ok = box->standardButtons() == QMessageBox::Ok && box->buttons().size() == 1,
            .modal = box->windowModality() == Qt::ApplicationModal,
            .plain_text = box->textFormat() == Qt::PlainText};
        // Ends the box's modal loop, which lets action() below return.
        box->accept();
    });
    action();
    return report;
}

FileDialog Driver::file_dialog_from(const std::function<void()>& action,
                                    const std::optional<std::string>& path) {
    FileDialog seen;
    const ModalHandler handler([&seen, &path](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        if (dialog == nullptr) return modal.close(), void();
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const QRect outer = dialog->frameGeometry();
        // Read before a path is typed further down, so that opens_with tells what the dialog
        // offered by itself.
        const QStringList selected = dialog->selectedFiles();
        // No filter at all counts as any type, because value(0, "(*)") then supplies a matching
        // default. A single "Text (*.txt)" does not end with "(*)" and fails, and so do two
        // filters of whatever kind.
        const QStringList filters = dialog->nameFilters();
        const QString directory = dialog->directory().absolutePath();
        seen.shown = true;
        seen.title = from_q(dialog->windowTitle());
        seen.modal = dialog->windowModality() == Qt::ApplicationModal;
        seen.outer = {outer.left(), outer.top(), outer.width(), outer.height()};
        seen.screen_width = screen.width();
        seen.screen_height = screen.height();
        seen.opens_with = selected.size() == 1 ? from_q(selected.front()) : std::string();
        // One existing file, of any type, from the current folder.
        seen.one_file_of_any_type =
            dialog->fileMode() == QFileDialog::ExistingFile && filters.size() <= 1 &&
            filters.value(0, "(*)").endsWith("(*)") && directory == QDir::currentPath();
        // The last arg() call fills both places at once, so a "%" sequence inside a filter's text
        // is not mistaken for the place of the directory.
        seen.kind = from_q(QString("mode %1, filters \"%2\", in %3")
                               .arg(static_cast<int>(dialog->fileMode()))
                               .arg(filters.join("\", \""), directory));
        if (path) {
            // As a person does: the full path into the name field, then Open.
            auto* name_field = dialog->findChild<QLineEdit*>("fileNameEdit");
            // "fileNameEdit" is the object name inside Qt's own dialog. Where that field is not
            // found, nothing is typed and the dialog is confirmed with what it had selected.
            if (name_field != nullptr) name_field->setText(to_q(*path));
            // QFileDialog makes accept() protected while QDialog has it public; the cast gives
            // access, and the virtual call still runs the file dialog's version.
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
    });
    action();
    return seen;
}

void Driver::focus(const TControl& control) {
    widget_of(control).setFocus();
    QCoreApplication::processEvents();
}

bool Driver::has_focus(const TControl& control) {
    // focusWidget() is null while no window of the program is active, so a test that relies on
    // this should first call show(true).
    return QApplication::focusWidget() == &widget_of(control);
}

bool Driver::takes_focus(const TControl& control) {
    return widget_of(control).focusPolicy() != Qt::NoFocus;
}

namespace {

void key_click(QWidget& widget, Key key) {
    // Qt tells the two Enter keys apart: the main one is Key_Return, the keypad's is Key_Enter
    // with the keypad modifier. Each keyClick() is a press and a release.
    switch (key) {
        case Key::Enter:
            return QTest::keyClick(&widget, Qt::Key_Return);
        case Key::KeypadEnter:
            return QTest::keyClick(&widget, Qt::Key_Enter, Qt::KeypadModifier);
        case Key::Space:
            return QTest::keyClick(&widget, Qt::Key_Space);
        case Key::Escape:
            return QTest::keyClick(&widget, Qt::Key_Escape);
        case Key::Tab:
            return QTest::keyClick(&widget, Qt::Key_Tab);
        case Key::Up:
            return QTest::keyClick(&widget, Qt::Key_Up);
        case Key::Down:
            return QTest::keyClick(&widget, Qt::Key_Down);
        case Key::Delete:
            return QTest::keyClick(&widget, Qt::Key_Delete);
        case Key::Backspace:
            return QTest::keyClick(&widget, Qt::Key_Backspace);
    }
}

}  // namespace

// The key goes to this control whether or not it has the focus, unlike the overload below.
void Driver::press(const TControl& control, Key key) { key_click(widget_of(control), key); }

void Driver::press(Key key) {
    // With no focused widget the key goes nowhere and no failure is recorded.
    if (QWidget* focused = QApplication::focusWidget()) key_click(*focused, key);
}

void Driver::type(const TControl& field, std::string_view text) {
    // Each character as a key press carrying it, whatever the character.
    for (const QChar key : to_q(text)) {
        // A line edit inserts the text the event carries, so no key code is needed for letters
        // such as "ñ". The loop goes by UTF-16 units: a character outside the basic plane would
        // arrive as two events.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(key));
        // sendEvent() returns only after the widget has handled the event, so the handlers for one
        // character have run before the next is typed.
        QApplication::sendEvent(&widget_of(field), &press);
        QApplication::sendEvent(&widget_of(field), &release);
    }
}

void Driver::paste(const TControl& field, std::string_view text) {
    // As a person does with the mouse or Ctrl+V.
    QApplication::clipboard()->setText(to_q(text));
    auto& edit = static_cast<QLineEdit&>(widget_of(field));
    // The selection makes the paste replace the old text instead of inserting into it. The cast
    // above is unchecked, so the control must be an edit field.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
}

void Driver::select_all(const TControl& field) {
    static_cast<QLineEdit&>(widget_of(field)).selectAll();
}

void Driver::place_caret(const TControl& field, int position) {
    // Setting the cursor position also clears any selection, leaving a bare caret.
    static_cast<QLineEdit&>(widget_of(field)).setCursorPosition(position);
}

std::string Driver::text(const TControl& control) { return text_of(widget_of(control)); }

int Driver::text_width(const TControl& control, std::string_view text) {
    // Rounded up so that a box of this width holds the whole text: an advance of 41.2 pixels gives
    // 42.
    return static_cast<int>(
        std::ceil(QFontMetricsF(widget_of(control).font()).horizontalAdvance(to_q(text))));
}

int Driver::text_height(const TControl& control) {
    return qt::text_height(widget_of(control).font());
}

std::optional<std::string> Driver::tooltip(const TControl& control) {
    // Qt has no separate state for a missing tooltip, so an empty one is reported as none.
    const QString tip = widget_of(control).toolTip();
    if (tip.isEmpty()) return std::nullopt;
    return from_q(tip);
}

std::optional<Look> Driver::find(std::string_view name, ControlKind kind) {
    const QString wanted = to_q(name);
    // The search covers all descendants, not just direct children, and the first match wins.
    for (QWidget* child : form_.native().window->findChildren<QWidget*>()) {
        if (!child->inherits(widget_class(kind))) continue;
        auto* label = qobject_cast<QLabel*>(child);
        // Text is compared only for a label without an object name, so a named label is never
        // found by its caption.
        if (child->objectName() == wanted ||
            (child->objectName().isEmpty() && label && label->text() == wanted))
            return look_of(*child);
    }
    return std::nullopt;
}

Look Driver::look(const TControl& control) { return look_of(widget_of(control)); }

WindowLook Driver::window_look() {
    QWidget& window = *form_.native().window;
    const Qt::WindowFlags flags = window.windowFlags();
    // A window counts as fixed in size when its minimum and maximum sizes are equal. width() and
    // height() leave out the frame, which outer_bounds() includes.
    return {.title = from_q(window.windowTitle()),
            .client_width = window.width(),
            .client_height = window.height(),
            .resizable = window.minimumSize() != window.maximumSize(),
            .close_button = flags.testFlag(Qt::WindowCloseButtonHint),
            .minimize_button = flags.testFlag(Qt::WindowMinimizeButtonHint),
            .maximize_button = flags.testFlag(Qt::WindowMaximizeButtonHint),
            .help_button = flags.testFlag(Qt::WindowContextHelpButtonHint),
            .background = rgb_of(window.palette().color(QPalette::Window)),
            .enabled = window.isEnabled(),
            .caption_bar = false};
}

std::vector<Rgb> Driver::pixels(const TControl& control) {
    // grab() has the widget paint itself into a pixmap, so a recorder on the same label notes this
    // paint as well.
    const QImage image = widget_of(control).grab().toImage();
    std::vector<Rgb> pixels;
    // Rows are the outer loop, so pixel (x, y) is at y * width + x: in an image 24 wide, (3, 2) is
    // entry 51.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) pixels.push_back(rgb_of(image.pixel(x, y)));
    return pixels;
}

namespace {

Accessible read(QAccessibleInterface* element, QAccessibleInterface* window) {
    Accessible read;
    if (element == nullptr) return read;
    read.found = true;
    read.role = role_of(element->role());
    read.name = from_q(element->text(QAccessible::Name));
    read.value = from_q(element->text(QAccessible::Value));
    // A decoration is recognised by its absence from the window's accessible children, although it
    // can still be queried directly. The window itself is read with a null second argument and so
    // is never passed over.
    read.passed_over = window != nullptr && window->indexOfChild(element) < 0;
    // An element without an action interface leaves both lists empty; otherwise they run in
    // parallel, entry by entry.
    if (QAccessibleActionInterface* actions = element->actionInterface()) {
        for (const QString& action : actions->actionNames()) {
            read.actions.push_back(from_q(action));
            read.spoken_actions.push_back(from_q(actions->localizedActionName(action)));
        }
    }
    return read;
}

}  // namespace

Accessible Driver::accessible() {
    return read(QAccessible::queryAccessibleInterface(form_.native().window.get()), nullptr);
}

Accessible Driver::accessible(const TControl& control) {
    return read(QAccessible::queryAccessibleInterface(&widget_of(control)),
                QAccessible::queryAccessibleInterface(form_.native().window.get()));
}

bool Driver::act(const TControl& control, std::string_view action) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&widget_of(control));
    QAccessibleActionInterface* actions = element ? element->actionInterface() : nullptr;
    // An unknown action is refused here, so false means nothing was done. True says that the
    // action was requested, not what came of it.
    if (actions == nullptr || !actions->actionNames().contains(to_q(action))) return false;
    actions->doAction(to_q(action));
    return true;
}

std::vector<std::string> Driver::announced() {
    std::vector<std::string> said;
    // said() handles the pending events and then empties its list, so a second call in a row
    // returns only what is new.
    for (const QString& news : native_->heard.said()) said.push_back(from_q(news));
    return said;
}

void Driver::record_paints(const TControl& label) {
    // One label is recorded at a time: a further call replaces the recorder and its list, which
    // also invalidates a reference obtained from painted(). The control must be a label, as the
    // cast is unchecked.
    native_->recorder = std::make_unique<PaintRecorder>(static_cast<QLabel&>(widget_of(label)));
}

const std::vector<std::string>& Driver::painted() const {
    return native_->recorder ? native_->recorder->painted : native_->no_paints;
}

}  // namespace toolkit::testing
