#pragma once

// Answering a destructive action's question as a user does. The answer counts only once the double-click interval
// has passed since the question showed (gui/kit/confirm_guard.hpp), so a deliberate answer waits for that.

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "gui/kit/confirm_guard.hpp"
#include "real_input.hpp"

namespace brimlet::test {

// Waits until the named guard among the widget's children takes a press as an answer.
inline ::testing::AssertionResult wait_until_armed(QWidget* holder, const char* guard_name) {
    auto* guard = holder != nullptr ? holder->findChild<gui::ConfirmGuard*>(QString::fromLatin1(guard_name)) : nullptr;
    if (guard == nullptr) return ::testing::AssertionFailure() << "no " << guard_name;
    if (!wait_for([&] { return guard->armed(); })) return ::testing::AssertionFailure() << guard_name << " never armed";
    return ::testing::AssertionSuccess();
}

// A left click through the window at a point of the widget: the toolkit gives it to whatever is there now.
inline ::testing::AssertionResult click_in_window(QWidget* widget, QPoint at) {
    if (widget == nullptr || !widget->isVisible()) return ::testing::AssertionFailure() << "nothing to click";
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (window == nullptr) return ::testing::AssertionFailure() << "the widget has no window";
    const QPoint in_window = widget->mapTo(top, at);
    QTest::mouseMove(window, in_window);
    QTest::mouseClick(window, Qt::LeftButton, {}, in_window);
    settle_events();
    return ::testing::AssertionSuccess();
}

// A double-click through the window at a point of the widget, the window redrawn between its two clicks as on
// screen: the second press (which the toolkit makes a double-click) goes to whatever the first one put there,
// which must be `answer`.
inline ::testing::AssertionResult double_click_in_window(QWidget* widget, QPoint at, QWidget* answer) {
    if (auto first = click_in_window(widget, at); !first) return first;
    QWidget* top = widget->window();
    const QPoint in_window = widget->mapTo(top, at);
    if (answer == nullptr || !answer->isVisible() || !answer->rect().contains(answer->mapFrom(top, in_window))) {
        return ::testing::AssertionFailure() << "the answer did not come under the pointer";
    }
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, in_window);
    settle_events();
    return ::testing::AssertionSuccess();
}

}  // namespace brimlet::test
