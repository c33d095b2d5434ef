/*
 * Keeps the list of HTTP tabs and the index of the active one. Opening appends a tab and makes it
 * active; closing and moving keep the index inside the list. Tabs are addressed by position here,
 * while their ids come from take_tab_id.
 */
#include "ui/handlers/tabs.hpp"

#include "ui/views/http_request_view/url_params.hpp"

namespace brimlet {

void new_tab(AppState& state) {
    HttpRequestView tab = new_http_tab(take_tab_id(state));
    tab.document.request_config = state.global_config.request_config;
    if (state.active_environment && state.active_environment->default_endpoint &&
        !state.active_environment->default_endpoint->empty()) {
        // Goes through the helper instead of assigning the URL, so that the document's query
        // parameters match the endpoint.
        set_url_and_mirror_query(tab.document, *state.active_environment->default_endpoint);
    }
    state.tabs.push_back(std::move(tab));
    state.active_tab = state.tabs.size() - 1;
}

void open_document_tab(AppState& state, RequestDocument document) {
    HttpRequestView tab = new_http_tab(take_tab_id(state));
    tab.document = std::move(document);
    state.tabs.push_back(std::move(tab));
    state.active_tab = state.tabs.size() - 1;
}

void close_tab(AppState& state, std::size_t index) {
    if (state.tabs.size() <= 1 || index >= state.tabs.size()) return;
    // Everything the tab started ends with it: a running send, a dialog's follow-up, a flow.
    state.tabs[index].lifetime.abort();
    state.tabs.erase(state.tabs.begin() + static_cast<std::ptrdiff_t>(index));
    // Closing the last position while it is active moves the index back: with three tabs and index
    // 2, it becomes 1.
    if (state.active_tab >= state.tabs.size()) state.active_tab = state.tabs.size() - 1;
}

void close_active_tab(AppState& state) { close_tab(state, state.active_tab); }

void select_tab(AppState& state, std::size_t index) {
    if (index < state.tabs.size()) state.active_tab = index;
}

void previous_tab(AppState& state) {
    if (state.tabs.empty()) return;
    std::size_t count = state.tabs.size();
    // Adding count before subtracting keeps the unsigned index from wrapping below zero. With
    // three tabs, index 0 gives (0 + 3 - 1) % 3 = 2, the last tab.
    state.active_tab = (state.active_tab % count + count - 1) % count;
}

void next_tab(AppState& state) {
    if (state.tabs.empty()) return;
    state.active_tab = (state.active_tab + 1) % state.tabs.size();
}

}  // namespace brimlet
