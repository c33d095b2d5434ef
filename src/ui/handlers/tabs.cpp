#include "ui/handlers/tabs.hpp"

#include "ui/views/http_request_view/url_params.hpp"

namespace brimlet {

void new_tab(App& app) {
    HttpRequestView tab = new_http_tab(take_tab_id(app));
    tab.document.request_config = app.global_config.request_config;
    if (app.active_environment && app.active_environment->default_endpoint &&
        !app.active_environment->default_endpoint->empty()) {
        set_url_and_mirror_query(tab.document, *app.active_environment->default_endpoint);
    }
    app.tabs.push_back(std::move(tab));
    app.active_tab = app.tabs.size() - 1;
}

void open_document_tab(App& app, RequestDocument document) {
    HttpRequestView tab = new_http_tab(take_tab_id(app));
    tab.document = std::move(document);
    app.tabs.push_back(std::move(tab));
    app.active_tab = app.tabs.size() - 1;
}

void close_tab(App& app, std::size_t index) {
    if (app.tabs.size() <= 1 || index >= app.tabs.size()) return;
    // Everything the tab started ends with it: a running send, a dialog's follow-up, a flow.
    app.tabs[index].lifetime.abort();
    app.tabs.erase(app.tabs.begin() + static_cast<std::ptrdiff_t>(index));
    if (app.active_tab >= app.tabs.size()) app.active_tab = app.tabs.size() - 1;
}

void close_active_tab(App& app) { close_tab(app, app.active_tab); }

void select_tab(App& app, std::size_t index) {
    if (index < app.tabs.size()) app.active_tab = index;
}

void previous_tab(App& app) {
    if (app.tabs.empty()) return;
    std::size_t count = app.tabs.size();
    app.active_tab = (app.active_tab % count + count - 1) % count;
}

void next_tab(App& app) {
    if (app.tabs.empty()) return;
    app.active_tab = (app.active_tab + 1) % app.tabs.size();
}

}  // namespace brimlet
