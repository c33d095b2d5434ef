#pragma once

// Input as a user gives it: mouse clicks and key presses delivered to the widgets (and to a picker's popup or a
// context menu), never a widget's signal emitted by hand. Every wait is bounded.

#include <chrono>
#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QWindow>

#include <gtest/gtest.h>

#include "support/qt_wait.hpp"

namespace brimlet::test {

// Lets posted events, queued messages and deferred deletions run.
inline void settle_events() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A left click in the middle of the widget, as the user makes it; the widget must be on screen and enabled.
inline ::testing::AssertionResult click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton,
                                        Qt::KeyboardModifiers modifiers = {}, QPoint at = QPoint(-1, -1)) {
    if (widget == nullptr) return ::testing::AssertionFailure() << "no widget to click";
    // A control just added to a shown layout appears on the next turn of the event loop.
    if (!wait_for([&] { return widget->isVisible(); }, std::chrono::milliseconds(500))) return ::testing::AssertionFailure() << widget->objectName().toStdString() << " is hidden";
    if (!widget->isEnabled()) return ::testing::AssertionFailure() << widget->objectName().toStdString() << " is disabled";
    QTest::mouseClick(widget, button, modifiers, at.x() < 0 ? widget->rect().center() : at);
    settle_events();
    return ::testing::AssertionSuccess();
}

// A right click through the window, as the platform delivers it: the toolkit turns it into the context menu
// request the widget answers.
inline ::testing::AssertionResult right_click(QWidget* widget, QPoint at) {
    if (widget == nullptr || !widget->isVisible()) return ::testing::AssertionFailure() << "nothing to right-click";
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (window == nullptr) return ::testing::AssertionFailure() << "the widget has no window";
    const QPoint in_window = widget->mapTo(top, at);
    QTest::mouseMove(window, in_window);
    QTest::mouseClick(window, Qt::RightButton, {}, in_window);
    settle_events();
    return ::testing::AssertionSuccess();
}

// Clicks into a text field, selects what it holds and types the text over it.
inline ::testing::AssertionResult type_into(QWidget* input, const QString& text) {
    if (auto result = click(input); !result) return result;
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(input, Qt::Key_Delete);
    } else {
        QTest::keyClicks(input, text);
    }
    settle_events();
    return ::testing::AssertionSuccess();
}

// Puts the text on the clipboard and pastes it over what the field holds, as a user pastes a long text.
inline ::testing::AssertionResult paste_into(QWidget* input, const QString& text) {
    if (auto result = click(input); !result) return result;
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    settle_events();
    return ::testing::AssertionSuccess();
}

inline void press_key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(widget, key, modifiers);
    settle_events();
}

// Notches of the mouse wheel with the pointer over the middle of the widget (QTest has no wheel of its own).
// Negative notches turn the wheel towards the user, which scrolls down. It goes through the widget's window as the
// platform's own wheel does: the widget under the pointer gets it first, and a turn it ignores goes on to its parents.
inline ::testing::AssertionResult wheel(QWidget* widget, int notches) {
    if (widget == nullptr || !widget->isVisible()) return ::testing::AssertionFailure() << "nothing to scroll";
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (window == nullptr) return ::testing::AssertionFailure() << "the widget has no window";
    const QPointF at = widget->mapTo(top, widget->rect().center());
    QTest::mouseMove(window, at.toPoint());
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Marked as the platform's: sendEvent would mark it as the program's, which Qt never passes on to a parent.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(window, &event);
    settle_events();
    return ::testing::AssertionSuccess();
}

// Clicks the tab of the bar that has the given text.
inline ::testing::AssertionResult choose_tab(QTabBar* tabs, const QString& label) {
    if (tabs == nullptr) return ::testing::AssertionFailure() << "no tab bar";
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) != label) continue;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        settle_events();
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << tabs->objectName().toStdString() << " has no tab " << label.toStdString();
}

// Opens the picker with a click and clicks the entry in its popup list.
inline ::testing::AssertionResult choose(QComboBox* combo, int index) {
    if (auto result = click(combo); !result) return result;
    QAbstractItemView* view = combo->view();
    if (!wait_for([&] { return view->isVisible(); }, std::chrono::milliseconds(2000))) {
        return ::testing::AssertionFailure() << combo->objectName().toStdString() << ": the popup did not open";
    }
    if (index < 0 || index >= combo->count()) {
        combo->hidePopup();
        return ::testing::AssertionFailure() << combo->objectName().toStdString() << " has no entry " << index;
    }
    const QModelIndex item = combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
    view->scrollTo(item);
    const QPoint at = view->visualRect(item).center();
    // The popup ignores a release close to where it was opened until the pointer has moved away, as a hand does.
    QTest::mouseMove(view->viewport(), QPoint(1, 1));
    QTest::mouseMove(view->viewport(), QPoint(view->viewport()->width() - 2, view->viewport()->height() - 2));
    QTest::mouseMove(view->viewport(), at);
    QPointer<QAbstractItemView> alive(view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    settle_events();
    // The choice may have rebuilt the form the picker sat in, picker and popup with it.
    if (alive && alive->isVisible()) {
        return ::testing::AssertionFailure() << "the popup of " << combo->objectName().toStdString()
                                             << " stayed open after the click";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult choose(QComboBox* combo, const QString& text) {
    if (combo == nullptr) return ::testing::AssertionFailure() << "no picker";
    const int index = combo->findText(text);
    if (index < 0) {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        return ::testing::AssertionFailure() << combo->objectName().toStdString() << " has no \"" << text.toStdString()
                                             << "\" (it has: " << entries.join(QStringLiteral(", ")).toStdString() << ')';
    }
    return choose(combo, index);
}

// The same choice made with the keyboard: focus, open the list with Alt+Down, move to the entry, Enter.
inline ::testing::AssertionResult choose_with_keys(QComboBox* combo, int index) {
    if (combo == nullptr) return ::testing::AssertionFailure() << "no picker";
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = combo->view();
    if (!wait_for([&] { return view->isVisible(); }, std::chrono::milliseconds(2000))) {
        return ::testing::AssertionFailure() << combo->objectName().toStdString() << ": the popup did not open";
    }
    const int from = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
    for (int i = from; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
    for (int i = from; i > index; --i) QTest::keyClick(view, Qt::Key_Up);
    QPointer<QAbstractItemView> alive(view);
    QTest::keyClick(view, Qt::Key_Return);
    settle_events();
    if (alive && alive->isVisible()) {
        return ::testing::AssertionFailure() << "the popup of " << combo->objectName().toStdString()
                                             << " stayed open after Enter";
    }
    return ::testing::AssertionSuccess();
}

// The context menu that is open now, if any.
inline QMenu* open_menu() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->isVisible()) return menu;
    }
    return nullptr;
}

// Clicks the entry of the open context menu whose text is the given one (ignoring "&" marks).
inline ::testing::AssertionResult choose_menu_item(const QString& text) {
    QMenu* menu = nullptr;
    if (!wait_for([&] { return (menu = open_menu()) != nullptr; }, std::chrono::milliseconds(2000))) {
        return ::testing::AssertionFailure() << "no context menu is open";
    }
    for (QAction* action : menu->actions()) {
        if (action->text().remove(QLatin1Char('&')) != text) continue;
        if (!action->isEnabled()) return ::testing::AssertionFailure() << '"' << text.toStdString() << "\" is disabled";
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        settle_events();
        return ::testing::AssertionSuccess();
    }
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    menu->close();
    return ::testing::AssertionFailure() << "the menu has no \"" << text.toStdString() << "\" (it has: "
                                         << texts.join(QStringLiteral(", ")).toStdString() << ')';
}

// The file dialog that opened, once it has (waiting at most two seconds); null when none did.
inline QFileDialog* wait_for_file_dialog() {
    QFileDialog* dialog = nullptr;
    const bool opened = wait_for(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible()) dialog = found;
            }
            return dialog != nullptr;
        },
        std::chrono::milliseconds(2000));
    return opened ? dialog : nullptr;
}

// The texts of the open context menu's entries.
inline QStringList menu_texts() {
    QStringList texts;
    if (QMenu* menu = open_menu()) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) texts << action->text().remove(QLatin1Char('&'));
        }
    }
    return texts;
}

}  // namespace brimlet::test
