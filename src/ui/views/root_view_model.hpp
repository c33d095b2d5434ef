#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/app_state.hpp"
#include "ui/shell_message.hpp"
#include "ui/toast.hpp"
#include "ui/views/common/glyph_label.hpp"

namespace brimlet {

// What the window's root shows, decided from the state alone. A control whose message is absent is disabled.

// "New Request {n}" for an empty URL, else "{method} {url}" with URLs over 25 bytes cut to 25 characters and "...".
std::string tab_label(const HttpRequestView& tab, std::size_t position);

// The tab shown as active: active_tab, or the first tab when active_tab is beyond the list.
std::size_t shown_tab_index(const AppState& state);

struct EnvironmentOption {
    std::int32_t id = 0;
    std::string name;
    bool operator==(const EnvironmentOption&) const = default;
};

struct HeaderModel {
    // The tab buttons act on the HTTP tabs, which only the HTTP mode shows.
    bool new_tab = true;
    std::optional<shell_msg::CloseTab> close_tab;  // absent while only one tab is open
    GlyphLabel theme_button;                            // " Light" in the dark theme, " Dark" in the light one
    RequestKind mode = RequestKind::Http;
    std::vector<EnvironmentOption> environments;
    std::optional<std::string> selected_environment;  // the active environment's name; absent: the placeholder
    std::optional<std::size_t> selected_option;       // the option equal to the active copy, when one is
    std::optional<GlyphName> help_glyph;       // the help button, only while an environment is active
};

inline constexpr std::string_view no_environment_placeholder = "No Environment";

HeaderModel header_model(const AppState& state);

// The help panel's lines; empty unless an environment is active and help is shown.
std::vector<std::string> help_panel_lines(const AppState& state);

enum class SidePanel : std::uint8_t { History, Collections };

struct PanelShare {
    SidePanel panel;
    int share = 1;
    bool operator==(const PanelShare&) const = default;
};

// The main column's share of the width and the side panels beside it, left to right.
struct ContentLayout {
    int main_share = 1;
    std::vector<PanelShare> panels;
    bool operator==(const ContentLayout&) const = default;
};

ContentLayout content_layout(const AppState& state);

struct WorkAreaModel {
    RequestKind mode = RequestKind::Http;
    std::vector<std::string> tab_labels;
    std::size_t shown_tab = 0;
};

WorkAreaModel work_area_model(const AppState& state);

// The toasts in list order, oldest first (the top one).
std::vector<ToastAppearance> toast_layer(const AppState& state);

struct EnvironmentFormModel {
    std::int32_t id = 0;
    std::string name;
    std::string default_endpoint;
    bool confirming_delete = false;  // "Delete?" with a cancel button instead of " Delete"
};

struct EnvironmentManagerModel {
    std::vector<EnvironmentOption> environments;
    std::optional<std::int32_t> selected;  // the environment being edited
    std::optional<EnvironmentFormModel> form;
    std::string new_environment_name;
};

EnvironmentManagerModel environment_manager_model(const AppState& state);

}  // namespace brimlet
