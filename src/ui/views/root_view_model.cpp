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
    if (tab.document.url.empty()) return fmt::format("New Request {}", position + 1);
    if (tab.document.url.size() <= tab_url_limit) return fmt::format("{} {}", tab.document.method, tab.document.url);
    return fmt::format("{} {}...", tab.document.method, tab.document.url.substr(0, utf8_prefix_bytes(tab.document.url, tab_url_limit)));
}

std::size_t shown_tab_index(const App& app) { return app.active_tab < app.tabs.size() ? app.active_tab : 0; }

HeaderModel header_model(const App& app) {
    HeaderModel model;
    const bool tabs_shown = app.mode == RequestKind::Http;
    model.new_tab = tabs_shown;
    if (tabs_shown && app.tabs.size() > 1) model.close_tab = shell_message::CloseTab{app.active_tab};
    model.theme_button = app.dark_mode ? GlyphLabel{"sun", " Light"} : GlyphLabel{"moon", " Dark"};
    model.mode = app.mode;
    model.environments = options_of(app.environments);
    if (app.active_environment) {
        model.selected_environment = app.active_environment->name;
        for (std::size_t i = 0; i < app.environments.size(); ++i) {
            if (app.environments[i] == *app.active_environment) {
                model.selected_option = i;
                break;
            }
        }
        model.help_glyph = app.show_help ? GlyphName("chevron-down") : GlyphName("chevron-right");
    }
    return model;
}

std::vector<std::string> help_panel_lines(const App& app) {
    if (!app.active_environment || !app.show_help) return {};
    std::vector<std::string> lines{"Use {{variable}} in URL, Headers, or Body."};
    const auto& variables = app.active_environment->variables;
    if (variables.empty()) {
        lines.emplace_back("This environment has no variables.");
    } else {
        std::string names;
        for (const auto& [name, value] : variables) {
            if (!names.empty()) names += ", ";
            names += name;
        }
        lines.push_back("Available: " + names);
    }
    return lines;
}

ContentLayout content_layout(const App& app) {
    if (app.show_history && app.show_collections) {
        return {2, {{SidePanel::History, 1}, {SidePanel::Collections, 1}}};
    }
    if (app.show_history) return {3, {{SidePanel::History, 1}}};
    if (app.show_collections) return {3, {{SidePanel::Collections, 1}}};
    return {1, {}};
}

WorkAreaModel work_area_model(const App& app) {
    WorkAreaModel model;
    model.mode = app.mode;
    for (std::size_t i = 0; i < app.tabs.size(); ++i) model.tab_labels.push_back(tab_label(app.tabs[i], i));
    model.shown_tab = shown_tab_index(app);
    return model;
}

std::vector<ToastAppearance> toast_layer(const App& app) {
    std::vector<ToastAppearance> layer;
    for (const auto& toast : app.toasts.items) layer.push_back(toast_appearance(toast, app.dark_mode));
    return layer;
}

EnvironmentManagerModel environment_manager_model(const App& app) {
    const EnvironmentEditor& editor = app.environment_editor;
    EnvironmentManagerModel model;
    model.environments = options_of(editor.environments);
    model.new_environment_name = editor.new_environment_name;
    if (editor.edited_environment) {
        const auto& edited = *editor.edited_environment;
        model.selected = edited.id;
        model.form = EnvironmentFormModel{edited.id, edited.name, edited.default_endpoint.value_or(""),
                                          editor.pending_delete == edited.id};
    }
    return model;
}

}  // namespace brimlet
