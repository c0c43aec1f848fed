// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/qt/accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QStringList>

#include "toolkit/qt/spin_button.h"

namespace toolkit::qt {

namespace {

constexpr char kFormWindow[] = "toolkit_form_window";
constexpr char kDecoration[] = "toolkit_decoration";

class FormWindowInterface : public QAccessibleWidget {
public:
    explicit FormWindowInterface(QWidget* window)
        : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QObject*> shown = children();
        if (index < 0 || index >= shown.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(shown[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(children().indexOf(child->object()));
    }

private:
    // The controls, in the order they were placed, less the decorations; then the announcer.
    QList<QObject*> children() const {
        QList<QObject*> shown;
        for (QObject* child : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control != nullptr && !control->isWindow() && !control->isHidden() &&
                !control->property(kDecoration).toBool())
                shown.push_back(control);
        }
        if (Announcer* announcer = announcer_of(*widget())) shown.push_back(announcer);
        return shown;
    }
};

// The announcer as a notification named by its last news.
class AnnouncerInterface : public QAccessibleObject {
public:
    explicit AnnouncerInterface(Announcer* announcer) : QAccessibleObject(announcer) {}

    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text part) const override {
        return part == QAccessible::Name ? announcer().news() : QString();
    }
    QAccessible::State state() const override { return {}; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(announcer().parent());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

private:
    const Announcer& announcer() const { return *static_cast<Announcer*>(object()); }
};

class LiveLabelInterface : public QAccessibleWidget {
public:
    explicit LiveLabelInterface(QWidget* label)
        : QAccessibleWidget(label, QAccessible::StatusBar) {}

    // The whole text, however much of it the label's rectangle shows.
    QString text(QAccessible::Text part) const override {
        if (part == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(part);
    }
};

// Up and down as actions, which step as a click on either half does. AT-SPI gives clients an
// action's name untranslated, so the names are the layout's own, in the program's language.
class SpinButtonInterface : public QAccessibleWidget {
public:
    explicit SpinButtonInterface(SpinButton* spin_button)
        : QAccessibleWidget(spin_button, QAccessible::SpinBox) {}

    QStringList actionNames() const override {
        return {spin_button().step_up_name(), spin_button().step_down_name()};
    }
    QString localizedActionName(const QString& action) const override { return action; }
    QString localizedActionDescription(const QString& action) const override { return action; }
    void doAction(const QString& action) override {
        if (action == spin_button().step_up_name()) spin_button().step_up();
        if (action == spin_button().step_down_name()) spin_button().step_down();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    SpinButton& spin_button() const { return *static_cast<SpinButton*>(widget()); }
};

QAccessibleInterface* interface_for(const QString&, QObject* object) {
    if (auto* announcer = qobject_cast<Announcer*>(object))
        return new AnnouncerInterface(announcer);
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (auto* spin_button = qobject_cast<SpinButton*>(widget))
        return new SpinButtonInterface(spin_button);
    if (widget->property(kFormWindow).toBool()) return new FormWindowInterface(widget);
    if (auto* label = qobject_cast<LiveLabel*>(widget)) return new LiveLabelInterface(label);
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget& window) : QObject(&window), window_(window) {}

void Announcer::announce_later(const QString& news) {
    pending_ = news;
    if (scheduled_) return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &Announcer::announce, Qt::QueuedConnection);
}

void Announcer::announce() {
    scheduled_ = false;
    // A modal window came up in the same turn: an error report, which is spoken as it opens,
    // and what was pending is the text of a measurement that the error broke off.
    if (QApplication::activeModalWidget() != nullptr || !window_.isVisible()) return;
    news_ = pending_;
    emit announced(news_);
    // Orca speaks a notification as it is shown, by role and name; the name changes first, since
    // a screen reader that caches names (Orca 47) would else speak the last news again.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

Announcer* announcer_of(const QWidget& control) {
    QWidget* window = control.window();
    if (window == nullptr) return nullptr;
    return window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
}

void mark_form_window(QWidget& window) {
    window.setProperty(kFormWindow, true);
    new Announcer(window);
}
void mark_decoration(QWidget& widget) { widget.setProperty(kDecoration, true); }

void install_accessibility() {
    static const bool installed = (QAccessible::installFactory(interface_for), true);
    (void)installed;
}

}  // namespace toolkit::qt
