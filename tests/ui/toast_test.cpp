/*
 * Checks the toast list: what a push stores, how many toasts are kept, when pruning removes them
 * and how they look. push_toast and prune_expired_toasts take the time as an argument, so the
 * tests move a made-up clock instead of sleeping. A toast's kind fixes its lifetime at the push,
 * and pruning later compares its age with that lifetime.
 */
#include <gtest/gtest.h>

#include "ui/toast.hpp"

namespace brimlet {
namespace {

using namespace std::chrono_literals;

// A start well above zero leaves room for times before it, such as t0 - 10s.
const ToastClock::time_point t0 = ToastClock::time_point(1000s);

TEST(Toasts, KindsGiveTheirLifetimes) {
    Toasts toasts;
    push_toast(toasts, ToastKind::Success, "s", t0);
    push_toast(toasts, ToastKind::Error, "e", t0);
    push_toast(toasts, ToastKind::Warning, "w", t0);
    push_toast(toasts, ToastKind::Info, "i", t0);
    ASSERT_EQ(toasts.items.size(), 4u);
    EXPECT_EQ(toasts.items[0].lifetime, 3s);
    EXPECT_EQ(toasts.items[1].lifetime, 5s);
    EXPECT_EQ(toasts.items[2].lifetime, 4s);
    EXPECT_EQ(toasts.items[3].lifetime, 3s);
    EXPECT_EQ(toasts.items[1].kind, ToastKind::Error);
    EXPECT_EQ(toasts.items[1].text, "e");
}

TEST(Toasts, TheSixthPushDropsTheOldest) {
    Toasts toasts;
    // The list holds at most five: pushing "6" drops "1", so index 0 holds "2" and index 4 holds
    // "6".
    for (int i = 1; i <= 6; ++i) push_info_toast(toasts, std::to_string(i));
    ASSERT_EQ(toasts.items.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(toasts.items[i].text, std::to_string(i + 2));
}

TEST(Toasts, PruningKeepsExactlyTheToastsYoungerThanTheirLifetime) {
    Toasts toasts;
    push_toast(toasts, ToastKind::Success, "success", t0);
    push_toast(toasts, ToastKind::Error, "error", t0);

    // One nanosecond short of 3s the success toast is still younger than its lifetime, so both
    // stay.
    prune_expired_toasts(toasts, t0 + 3s - 1ns);
    EXPECT_EQ(toasts.items.size(), 2u);

    prune_expired_toasts(toasts, t0 + 3s);  // age equal to the lifetime: gone
    ASSERT_EQ(toasts.items.size(), 1u);
    EXPECT_EQ(toasts.items[0].text, "error");

    // The error toast lives 5s, so it survives at 4s and goes at 5s.
    prune_expired_toasts(toasts, t0 + 4s);
    EXPECT_EQ(toasts.items.size(), 1u);
    prune_expired_toasts(toasts, t0 + 5s);
    EXPECT_TRUE(toasts.items.empty());
}

TEST(Toasts, AClockBeforeTheCreationCountsAsAgeZeroAndOrderIsKept) {
    Toasts toasts;
    push_toast(toasts, ToastKind::Info, "a", t0);
    push_toast(toasts, ToastKind::Info, "old", t0 - 10s);
    push_toast(toasts, ToastKind::Info, "b", t0);
    // "a" and "b" would have an age of -1s here, which counts as zero, so they stay. "old" is 9s
    // old by this clock and goes, since an Info toast lives 3s.
    prune_expired_toasts(toasts, t0 - 1s);
    ASSERT_EQ(toasts.items.size(), 2u);
    EXPECT_EQ(toasts.items[0].text, "a");
    EXPECT_EQ(toasts.items[1].text, "b");
}

TEST(Toasts, AppearanceFollowsKindAndTheme) {
    Toast warning{"careful", t0, 4s, ToastKind::Warning};
    auto dark = toast_appearance(warning, true);
    auto light = toast_appearance(warning, false);
    EXPECT_EQ(dark.glyph, "triangle-alert");
    EXPECT_EQ(dark.accent, (ViewColor{0.8f, 0.7f, 0.1f}));
    // For this warning the theme changes the background and the text colour but not the accent.
    EXPECT_EQ(light.accent, dark.accent);
    EXPECT_EQ(dark.background, (ViewColor{0.15f, 0.15f, 0.15f}));
    EXPECT_EQ(dark.text_colour, (ViewColor{0.9f, 0.9f, 0.9f}));
    EXPECT_EQ(light.background, (ViewColor{0.95f, 0.95f, 0.95f}));
    EXPECT_EQ(light.text_colour, (ViewColor{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(toast_appearance({"", t0, 3s, ToastKind::Success}, true).glyph, "circle-check");
    EXPECT_EQ(toast_appearance({"", t0, 5s, ToastKind::Error}, true).glyph, "circle-x");
    EXPECT_EQ(toast_appearance({"", t0, 3s, ToastKind::Info}, true).glyph, "info");
}

}  // namespace
}  // namespace brimlet
