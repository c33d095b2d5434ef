#include "gui/shortcut_filter.hpp"
#include "ui/message.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWindow>

namespace brimlet::gui {

KeyEvent key_event_of(int key, Qt::KeyboardModifiers modifiers, const QString& text, bool pressed) {
    KeyEvent event;
    event.pressed = pressed;
    event.ctrl = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
        case Qt::Key_Left: event.key = NamedKey::ArrowLeft; return event;
        case Qt::Key_Right: event.key = NamedKey::ArrowRight; return event;
        case Qt::Key_Return:
        case Qt::Key_Enter: event.key = NamedKey::Enter; return event;
        default: break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // With Ctrl held the event's text is a control character; the key itself tells the letter.
        const char letter = static_cast<char>((modifiers.testFlag(Qt::ShiftModifier) ? 'A' : 'a') + (key - Qt::Key_A));
        event.key = std::string(1, letter);
    } else if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        event.key = std::string(1, static_cast<char>(key));
    } else if (!text.isEmpty() && text.at(0).isPrint()) {
        event.key = text.toStdString();
    } else {
        event.key = NamedKey::Other;
    }
    return event;
}

ShortcutFilter::ShortcutFilter(QWidget* window, Emit send, QObject* parent)
    : QObject(parent), window_(window), send_(std::move(send)) {
    QCoreApplication::instance()->installEventFilter(this);
}

ShortcutFilter::~ShortcutFilter() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    // Only the delivery to the window itself counts; the same press delivered on to widgets is not seen again.
    if (!watched->isWindowType() || !window_ || watched != window_->windowHandle()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const KeyEvent pressed =
        key_event_of(key->key(), key->modifiers(), key->text(), event->type() == QEvent::KeyPress);
    auto message = shortcut_key_map(pressed);
    if (!message) return false;
    // Applied after the press has reached the widgets, so an update never removes the widget it goes to.
    QMetaObject::invokeMethod(
        this, [this, message = std::move(*message)]() mutable { send_(std::move(message)); }, Qt::QueuedConnection);
    // A Ctrl+letter or digit shortcut is the window's alone: a text field would take Ctrl+D as Delete. Ctrl with
    // the arrows and Enter still reach the field, which moves its cursor or guards its own Enter.
    return std::holds_alternative<std::string>(pressed.key);
}

}  // namespace brimlet::gui
