#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/views/common/glyph_name.hpp"
#include "ui/views/common/view_color.hpp"

namespace brimlet {

enum class ToastKind : std::uint8_t { Success, Error, Warning, Info };

using ToastClock = std::chrono::steady_clock;

struct Toast {
    std::string text;
    ToastClock::time_point created_at;
    std::chrono::nanoseconds lifetime{0};
    ToastKind kind = ToastKind::Info;
};

struct Toasts {
    std::vector<Toast> items;  // oldest first
    std::size_t max_items = 5;
};

// Each push drops the oldest toast when the list would exceed max_items.
void push_toast(Toasts& toasts, ToastKind kind, std::string text, ToastClock::time_point now = ToastClock::now());
void push_success_toast(Toasts& toasts, std::string text);
void push_error_toast(Toasts& toasts, std::string text);
void push_warning_toast(Toasts& toasts, std::string text);
void push_info_toast(Toasts& toasts, std::string text);

// Keeps exactly the toasts whose age is below their lifetime; a clock reading before creation counts as age 0.
void prune_expired_toasts(Toasts& toasts, ToastClock::time_point now = ToastClock::now());

std::chrono::seconds toast_duration(ToastKind kind);

// What one toast looks like; the GUI draws exactly this.
struct ToastAppearance {
    GlyphName glyph;
    ViewColor accent;        // icon and border
    ViewColor background;
    ViewColor text_colour;
    std::string text;
};

ToastAppearance toast_appearance(const Toast& toast, bool dark_mode);

}  // namespace brimlet
