#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/views/common/auth_form_model.hpp"
#include "ui/views/common/glyph_label.hpp"
#include "ui/views/common/view_color.hpp"
#include "ui/views/graphql_view/graphql_message.hpp"
#include "ui/views/graphql_view/graphql_view.hpp"
#include "ui/views/http_request_view/response_pane.hpp"
#include "ui/views/http_request_view/response_viewer_view_model.hpp"

namespace brimlet {

// What the GraphQL tab shows, decided from its state alone.

namespace graphql_colors {
inline constexpr ViewColor post_label{0.2f, 0.4f, 0.8f};
inline constexpr ViewColor graphql_label{0.8f, 0.3f, 0.6f};
}  // namespace graphql_colors

inline constexpr std::string_view graphql_endpoint_placeholder = "GraphQL endpoint URL";
inline constexpr std::string_view graphql_timeout_placeholder = "Timeout";
inline constexpr std::string_view graphql_operation_placeholder = "Operation name (optional)";
inline constexpr std::string_view graphql_idle_hint = "Enter query and send request.";
inline constexpr std::string_view graphql_oauth2_note = "OAuth2 not fully supported for GraphQL yet";
inline constexpr std::string_view graphql_oauth2_hint = "Use Bearer token or manually configure";
// The question asked before an opened request replaces edits, and its two answers.
inline constexpr std::string_view graphql_open_question = "This query has unsaved changes. Replace it with the opened request?";
inline constexpr std::string_view graphql_open_replace = "Replace";
inline constexpr std::string_view graphql_open_keep = "Keep Editing";

// The four themes the GraphQL tab offers, in picker order.
inline constexpr std::array<HighlightTheme, 4> graphql_highlight_themes = {
    HighlightTheme::SolarizedDark, HighlightTheme::Mocha, HighlightTheme::Ocean, HighlightTheme::Eighties};

inline constexpr std::array<GraphQLRequestTab, 5> all_graphql_request_tabs = {
    GraphQLRequestTab::Query, GraphQLRequestTab::Variables, GraphQLRequestTab::Headers,
    GraphQLRequestTab::Authorization, GraphQLRequestTab::Schema};
std::string_view graphql_request_tab_label(GraphQLRequestTab tab);

// The response tabs the GraphQL tab has, as the shared response area's tabs.
inline constexpr std::array<ResponseTab, 2> graphql_response_tabs = {ResponseTab::Body, ResponseTab::Headers};

struct TopBarButton {
    GlyphLabel content;
    GraphQLMessage message;
};

// " Send" (" Cancel" while a query runs), " Introspect", " Prettify", " Save": enabled in every state.
std::vector<TopBarButton> graphql_top_bar_buttons(const GraphQLView& view);
// The whole seconds of the timeout, in decimal.
std::string graphql_timeout_text(const GraphQLView& view);

struct SaveMenuItem {
    std::string label;
    GraphQLMessage message;
};
// The save menu's two items while it is open; nothing while it is closed. "Save to Collection" saves where the
// collections sidebar's selection points.
std::vector<SaveMenuItem> graphql_save_menu(const GraphQLView& view);

// Exact, case-sensitive "http://" with any authentication but None.
bool shows_graphql_credentials_warning(const GraphQLView& view);

// "Valid" in green, the error's text in red, nothing without a validation.
std::optional<LabelText> validation_indicator(const GraphQLView& view);
// "Op: {}" in grey while an operation name is typed.
std::optional<std::string> operation_label(const GraphQLView& view);

// The query editor's right-click menu: " Copy Query" and " Validate".
struct QueryMenuItem {
    GlyphLabel content;
    GraphQLMessage message;
};
std::vector<QueryMenuItem> query_context_menu();

// The Authorization page: the shared form, with the value of an API key in plain text and, for OAuth 2.0, the
// two lines that point to a bearer token instead of a form.
AuthFormModel graphql_auth_form_model(const Auth& auth);

// "GraphQL", the status code in its class colour, the time, the size, the notice; " Copy" and the wrap toggle
// only while a response is shown.
StatusRowModel graphql_status_row(const GraphQLView& view);
// The hint (with a failed validation below it), the spinner, the error line or the response (with the search bar
// while it is open).
ResponseContentModel graphql_response_content(const GraphQLView& view);

// What the response area's messages are in the GraphQL tab; none for the HTTP tab's own (image, saving).
std::optional<GraphQLMessage> graphql_response_message(const ResponseAreaMessage& message);

}  // namespace brimlet
