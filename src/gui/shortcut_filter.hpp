#pragma once

#include <optional>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "gui/widgets.hpp"
#include "ui/shortcuts.hpp"

namespace brimlet::gui {

// The keyboard shortcuts: watches the key presses that reach the window (each once, before any widget sees
// it) and hands the shortcut's message to the loop on its next turn. A Ctrl+letter or digit shortcut stops there;
// other presses go on to the widgets.
class ShortcutFilter : public QObject {
    Q_OBJECT
public:
    ShortcutFilter(QWidget* window, Emit send, QObject* parent = nullptr);
    ~ShortcutFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    Emit send_;
};

// The key of a Qt key event in the terms of the shortcut table.
KeyEvent key_event_of(int key, Qt::KeyboardModifiers modifiers, const QString& text, bool pressed);

}  // namespace brimlet::gui
