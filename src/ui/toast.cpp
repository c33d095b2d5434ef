/*
 * Keeps a short list of timed notices and derives how each one looks. Pushing stamps a toast with
 * its creation time and a lifetime chosen by kind, and pruning later compares its age with that
 * lifetime. Nothing here runs on a timer: an expired toast stays listed until a prune or a push
 * over the limit removes it.
 */
#include "ui/toast.hpp"

#include <algorithm>
#include <utility>

namespace brimlet {

std::chrono::seconds toast_duration(ToastKind kind) {
    switch (kind) {
        case ToastKind::Success: return std::chrono::seconds(3);
        case ToastKind::Error: return std::chrono::seconds(5);
        case ToastKind::Warning: return std::chrono::seconds(4);
        case ToastKind::Info: return std::chrono::seconds(3);
    }
    // Reached only for a value outside the enumerators.
    return std::chrono::seconds(3);
}

void push_toast(Toasts& toasts, ToastKind kind, std::string text, ToastClock::time_point now) {
    toasts.items.push_back(Toast{std::move(text), now, toast_duration(kind), kind});
    // One push adds one toast, so one removal is enough for a list that was within its limit: with
    // a limit of 5, the sixth push drops index 0.
    if (toasts.items.size() > toasts.max_items) toasts.items.erase(toasts.items.begin());
}

void push_success_toast(Toasts& toasts, std::string text) { push_toast(toasts, ToastKind::Success, std::move(text)); }
void push_error_toast(Toasts& toasts, std::string text) { push_toast(toasts, ToastKind::Error, std::move(text)); }
void push_warning_toast(Toasts& toasts, std::string text) { push_toast(toasts, ToastKind::Warning, std::move(text)); }
void push_info_toast(Toasts& toasts, std::string text) { push_toast(toasts, ToastKind::Info, std::move(text)); }

void prune_expired_toasts(Toasts& toasts, ToastClock::time_point now) {
    std::erase_if(toasts.items, [now](const Toast& toast) {
        auto age = now < toast.created_at ? ToastClock::duration::zero() : now - toast.created_at;
        // The end is exclusive: a success toast created at 10 s is kept at 12.9 s and removed at
        // 13 s.
        return age >= toast.lifetime;
    });
}

ToastAppearance toast_appearance(const Toast& toast, bool dark_mode) {
    ToastAppearance look;
    switch (toast.kind) {
        case ToastKind::Success: look.glyph = "circle-check"; look.accent = {0.2f, 0.7f, 0.3f}; break;
        case ToastKind::Error: look.glyph = "circle-x"; look.accent = {0.8f, 0.2f, 0.2f}; break;
        case ToastKind::Warning: look.glyph = "triangle-alert"; look.accent = {0.8f, 0.7f, 0.1f}; break;
        case ToastKind::Info: look.glyph = "info"; look.accent = {0.2f, 0.5f, 0.8f}; break;
    }
    // Background and text depend on the theme alone, while the kind decides glyph and accent.
    float bg = dark_mode ? 0.15f : 0.95f;
    float fg = dark_mode ? 0.9f : 0.1f;
    look.background = {bg, bg, bg};
    look.text_colour = {fg, fg, fg};
    look.text = toast.text;
    return look;
}

}  // namespace brimlet
