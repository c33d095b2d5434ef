/*
 * Derives what the GraphQL tab shows from its view state, without changing that state. Buttons and
 * menu items carry the message they send, so a label and its action are chosen together. The
 * status row and response content use models shared with the HTTP tab, whose actions are http_msg
 * messages; graphql_response_message translates these into the GraphQL tab's own. The response
 * pane's status decides between Send and Cancel, whether copy and wrap are offered, and what fills
 * the response area.
 */
#include "ui/views/graphql_view/graphql_tab_view_model.hpp"

#include <fmt/format.h>

#include "ui/views/common/variant_parts.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// Plain has no colour of its own and leaves the switch for the empty result, as would a value
// outside the enumeration.
std::optional<ViewColor> notice_color(NoticeTone tone) {
    switch (tone) {
        case NoticeTone::Success: return view_colors::green;
        case NoticeTone::Failure: return view_colors::red;
        case NoticeTone::Plain: break;
    }
    return std::nullopt;
}

}  // namespace

std::string_view graphql_request_tab_label(GraphQLRequestTab tab) {
    switch (tab) {
        case GraphQLRequestTab::Query: return "Query";
        case GraphQLRequestTab::Variables: return "Variables";
        case GraphQLRequestTab::Headers: return "Headers";
        case GraphQLRequestTab::Authorization: return "Authorization";
        case GraphQLRequestTab::Schema: return "Schema";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn when a new tab lacks a label.
    return "Query";
}

// Only the first button depends on the state: it is Cancel exactly while the status is Sending.
// Save does not save by itself but toggles the menu that graphql_save_menu fills.
std::vector<TopBarButton> graphql_top_bar_buttons(const GraphQLView& view) {
    const bool sending = std::holds_alternative<request_status::Sending>(view.response_pane.status);
    return {sending ? TopBarButton{{"x", " Cancel"}, graphql_msg::Cancel{}}
                    : TopBarButton{{"send", " Send"}, graphql_msg::Send{}},
            {{"database", " Introspect"}, graphql_msg::FetchSchema{}},
            {{"braces", " Prettify"}, graphql_msg::Prettify{}},
            {{"save", " Save"}, graphql_msg::ToggleSaveMenu{}}};
}

std::string graphql_timeout_text(const GraphQLView& view) { return std::to_string(view.config.timeout.secs); }

std::vector<SaveMenuItem> graphql_save_menu(const GraphQLView& view) {
    if (!view.save_menu_open) return {};
    // SaveToCollection is sent with neither a folder nor a collection id, which leaves the
    // destination to the sidebar's selection.
    return {{"Save to History", graphql_msg::SaveToHistory{}}, {"Save to Collection", graphql_msg::SaveToCollection{}}};
}

// Over plain HTTP the credentials travel unencrypted. The test looks at the chosen authentication
// type alone, so it holds even while that type's fields are still blank.
bool shows_graphql_credentials_warning(const GraphQLView& view) {
    return view.endpoint.starts_with("http://") && !std::holds_alternative<auth::None>(view.auth);
}

// Two layers are unpacked here: the outer optional is empty when there is no validation, and the
// inner result tells success from failure. The first check must come before either dereference.
std::optional<LabelText> validation_indicator(const GraphQLView& view) {
    if (!view.validation) return std::nullopt;
    if (*view.validation) return LabelText{"Valid", view_colors::green};
    return LabelText{app_error_display(view.validation->error()), view_colors::red};
}

std::optional<std::string> operation_label(const GraphQLView& view) {
    if (view.operation_name.empty()) return std::nullopt;
    return fmt::format("Op: {}", view.operation_name);
}

std::vector<QueryMenuItem> query_context_menu() {
    return {{{"copy", " Copy Query"}, graphql_msg::CopyQuery{}},
            {{"check", " Validate"}, graphql_msg::ValidateQuery{}}};
}

// Starts from the shared form and adjusts it, so the other authentication types follow changes
// made there. For OAuth 2.0 the shared parts are dropped and replaced by two keyed text lines.
AuthFormModel graphql_auth_form_model(const Auth& auth) {
    AuthFormModel model = auth_form_model(auth);
    if (std::holds_alternative<auth::OAuth2>(auth)) {
        model.parts.clear();
        for (auto [key, text] : {std::pair{"oauth2_note", graphql_oauth2_note}, std::pair{"oauth2_hint", graphql_oauth2_hint}}) {
            auth_part::Text line;
            line.text = std::string(text);
            line.size = 12;
            model.parts.push_back({key, std::move(line)});
        }
    }
    // Parts that are not inputs give a null pointer and are skipped, as are the two OAuth 2.0
    // lines. Inputs other than the API key value keep the masking the shared form gave them.
    for (AuthPart& part : model.parts) {
        auto* input = std::get_if<auth_part::Input>(&part.content);
        if (input && input->field == AuthTextField::ApiKeyValue) input->masked = false;
    }
    return model;
}

// Status, time and size are passed on as optional values, and without a status code the colour
// falls back to grey. The notice goes through notice_display_text, so the row may show less than
// CopyNotice copies.
StatusRowModel graphql_status_row(const GraphQLView& view) {
    const ResponsePane& pane = view.response_pane;
    StatusRowModel model;
    model.method = "GraphQL";
    model.method_color = graphql_colors::graphql_label;
    model.method_size = 14;
    model.status_text = status_code_text(pane.response_status);
    model.status_color = pane.response_status ? status_class_color(*pane.response_status) : view_colors::grey;
    model.duration = status_row_duration_text(pane.response_duration);
    model.size = status_row_size_text(pane.response_size);
    if (view.notice) model.notice = NoticeText{notice_display_text(view.notice->text), notice_color(view.notice->tone)};
    // These actions are HTTP tab messages because the row is shared; graphql_response_message must
    // handle each one added here, or it comes out as no message.
    if (std::holds_alternative<request_status::Done>(pane.status)) {
        model.actions.push_back({{"copy", " Copy"}, http_msg::CopyResponse{}});
        model.actions.push_back(
            {{"wrap-text", pane.wrap_response ? "Wrap ON" : "Wrap OFF"}, http_msg::ToggleWrap{}, 11});
    }
    return model;
}

// Each status has its own handler, so a new alternative fails to compile until it is given one
// here.
ResponseContentModel graphql_response_content(const GraphQLView& view) {
    return std::visit(overloaded{
                          [&](const request_status::Idle&) {
                              ResponseContentModel model = response_content(ResponseContentKind::Hint, std::string(graphql_idle_hint));
                              // A failed validation is added only in the idle state; in the other
                              // states the response area leaves it out.
                              if (view.validation && !*view.validation) {
                                  model.detail = LabelText{app_error_display(view.validation->error()), view_colors::red};
                              }
                              return model;
                          },
                          [](const request_status::Sending&) {
                              return response_content(ResponseContentKind::Sending, std::string(sending_text));
                          },
                          [](const request_status::Error& error) {
                              return response_content(ResponseContentKind::Error, error.text);
                          },
                          [&](const request_status::Done&) {
                              // The model's text stays empty here: it carries only the kind and
                              // whether the search bar is open.
                              ResponseContentModel model = response_content(ResponseContentKind::Done, {});
                              model.search_bar = view.response_pane.search.search_open;
                              return model;
                          },
                      },
                      view.response_pane.status);
}

// Overload resolution prefers the handlers that name a type, so the generic one at the end gets
// just the messages without a handler of their own.
std::optional<GraphQLMessage> graphql_response_message(const ResponseAreaMessage& message) {
    return std::visit(
        overloaded{
            [](const http_msg::ResponseTabSelected& msg) -> std::optional<GraphQLMessage> {
                // With only two response tabs here, anything but Headers becomes Body.
                return graphql_msg::ResponseTabSelected{msg.tab == ResponseTab::Headers ? GraphQLResponseTab::Headers
                                                                                        : GraphQLResponseTab::Body};
            },
            [](const http_msg::CopyResponse&) -> std::optional<GraphQLMessage> { return graphql_msg::CopyResponse{}; },
            [](const http_msg::CopyResponseBody&) -> std::optional<GraphQLMessage> {
                return graphql_msg::CopyResponseBody{};
            },
            [](const http_msg::ResponseEditorAction& msg) -> std::optional<GraphQLMessage> {
                return graphql_msg::ResponseEditorAction{msg.action};
            },
            [](const http_msg::CopyResponseSelection&) -> std::optional<GraphQLMessage> {
                return graphql_msg::CopyResponseSelection{};
            },
            [](const http_msg::ToggleWrap&) -> std::optional<GraphQLMessage> { return graphql_msg::ToggleWrap{}; },
            // The search is the same message in both tabs.
            []<typename T>(const T& msg) -> std::optional<GraphQLMessage> {
                // The test must be made at compile time, because returning msg would not compile
                // for types that GraphQLMessage does not hold. A new response area message without
                // a handler lands here and is dropped quietly unless it belongs to the search.
                if constexpr (is_alternative_of<T, SearchMessage>)
                    return msg;
                else
                    return std::nullopt;
            },
        },
        message);
}

}  // namespace brimlet
