/*
 * Derives what the window's root shows from the application state. Each function reads the state
 * through a const reference and returns a new value, keeping nothing between calls, so they can be
 * called in any order and again after every change. Choices such as labels, panel widths and which
 * option is selected are settled here, leaving the drawing code to follow the result.
 */
#include "ui/views/root_view_model.hpp"

#include <fmt/format.h>

#include "util/utf8.hpp"

namespace brimlet {

namespace {

constexpr std::size_t tab_url_limit = 25;

std::vector<EnvironmentOption> options_of(const std::vector<EnvironmentRecord>& environments) {
    std::vector<EnvironmentOption> options;
    for (const auto& environment : environments) options.push_back({environment.id, environment.name});
    return options;
}

}  // namespace

std::string tab_label(const HttpRequestView& tab, std::size_t position) {
    // The position counts from 0 and the label from 1, so an empty tab's number follows its place
    // and changes when a tab before it closes.
    if (tab.document.url.empty()) return fmt::format("New Request {}", position + 1);
    if (tab.document.url.size() <= tab_url_limit) return fmt::format("{} {}", tab.document.method, tab.document.url);
    // The limit is not passed to substr directly: substr counts bytes and could split a multi-byte
    // character. For an ASCII URL, 25 bytes are shown whole, while 26 become the first 25 and
    // "...".
    return fmt::format("{} {}...", tab.document.method, tab.document.url.substr(0, utf8_prefix_bytes(tab.document.url, tab_url_limit)));
}

// An empty tab list gives 0 too, so the result is a valid index only while there are tabs.
std::size_t shown_tab_index(const AppState& state) { return state.active_tab < state.tabs.size() ? state.active_tab : 0; }

HeaderModel header_model(const AppState& state) {
    HeaderModel model;
    const bool tabs_shown = state.mode == RequestKind::Http;
    model.new_tab = tabs_shown;
    if (tabs_shown && state.tabs.size() > 1) model.close_tab = shell_msg::CloseTab{state.active_tab};
    model.theme_button = state.dark_mode ? GlyphLabel{"sun", " Light"} : GlyphLabel{"moon", " Dark"};
    model.mode = state.mode;
    model.environments = options_of(state.environments);
    if (state.active_environment) {
        // Taken from the active copy, so the name shows even when no listed environment equals
        // that copy; selected_option then stays absent.
        model.selected_environment = state.active_environment->name;
        for (std::size_t i = 0; i < state.environments.size(); ++i) {
            // Compares records with ==, not just their ids, and the first match wins.
            if (state.environments[i] == *state.active_environment) {
                model.selected_option = i;
                break;
            }
        }
        model.help_glyph = state.show_help ? GlyphName("chevron-down") : GlyphName("chevron-right");
    }
    return model;
}

std::vector<std::string> help_panel_lines(const AppState& state) {
    if (!state.active_environment || !state.show_help) return {};
    std::vector<std::string> lines{"Use {{variable}} in URL, Headers, or Body."};
    const auto& variables = state.active_environment->variables;
    if (variables.empty()) {
        lines.emplace_back("This environment has no variables.");
    } else {
        std::string names;
        // Only the names are listed, not the values: variables host and token give "Available:
        // host, token".
        for (const auto& [name, value] : variables) {
            if (!names.empty()) names += ", ";
            names += name;
        }
        lines.push_back("Available: " + names);
    }
    return lines;
}

ContentLayout content_layout(const AppState& state) {
    if (state.show_history && state.show_collections) {
        // The shares add up to 4 whenever a side panel shows, so each panel keeps a quarter of the
        // width: the main column gets 2 of 4 beside both panels and 3 of 4 beside one.
        return {2, {{SidePanel::History, 1}, {SidePanel::Collections, 1}}};
    }
    if (state.show_history) return {3, {{SidePanel::History, 1}}};
    if (state.show_collections) return {3, {{SidePanel::Collections, 1}}};
    return {1, {}};
}

WorkAreaModel work_area_model(const AppState& state) {
    WorkAreaModel model;
    model.mode = state.mode;
    // Labels are made in every mode, not only while the HTTP tabs are shown.
    for (std::size_t i = 0; i < state.tabs.size(); ++i) model.tab_labels.push_back(tab_label(state.tabs[i], i));
    model.shown_tab = shown_tab_index(state);
    return model;
}

std::vector<ToastAppearance> toast_layer(const AppState& state) {
    std::vector<ToastAppearance> layer;
    for (const auto& toast : state.toasts.items) layer.push_back(toast_appearance(toast, state.dark_mode));
    return layer;
}

EnvironmentManagerModel environment_manager_model(const AppState& state) {
    const EnvironmentEditor& editor = state.environment_editor;
    EnvironmentManagerModel model;
    // Listed from the editor's own environments, not from state.environments, which the header
    // uses.
    model.environments = options_of(editor.environments);
    model.new_environment_name = editor.new_environment_name;
    if (editor.edited_environment) {
        const auto& edited = *editor.edited_environment;
        model.selected = edited.id;
        // A missing endpoint becomes empty text, so the form shows it like an empty one. The
        // delete confirmation appears only if the pending deletion names this very environment,
        // not when another one is pending.
        model.form = EnvironmentFormModel{edited.id, edited.name, edited.default_endpoint.value_or(""),
                                          editor.pending_delete == edited.id};
    }
    return model;
}

}  // namespace brimlet
