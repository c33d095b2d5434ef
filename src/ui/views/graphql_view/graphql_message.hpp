#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "util/app_error.hpp"
#include "util/result.hpp"
#include "ui/views/common/auth_editing.hpp"
#include "ui/views/common/collection_save_outcome.hpp"
#include "ui/views/common/history_recording.hpp"
#include "ui/views/common/key_value_table.hpp"
#include "ui/views/common/request_settings.hpp"
#include "ui/views/common/search_message.hpp"
#include "ui/views/common/text_editor.hpp"
#include "ui/views/graphql_view/graphql_response.hpp"
#include "ui/views/graphql_view/graphql_types.hpp"
#include "ui/views/graphql_view/schema_model.hpp"
#include "ui/views/highlight_theme.hpp"

namespace brimlet {

// The tab's request as the user edits it (ui/views/graphql_view/stored_request.hpp).
struct GraphQLRequestText;

// The GraphQL tab's messages: the user's actions in the tab and its schema explorer, and the results of its work.
// Those shared in meaning with the HTTP tab are the same messages (authentication, timeout, search), written with
// their own namespaces (auth_msg, settings_msg, search_msg).
namespace graphql_msg {
struct EndpointChanged {
    std::string text;
    bool operator==(const EndpointChanged&) const = default;
};
struct QueryEditorAction {
    EditorAction action;
    bool operator==(const QueryEditorAction&) const = default;
};
struct VariablesEditorAction {
    EditorAction action;
    bool operator==(const VariablesEditorAction&) const = default;
};
struct OperationNameChanged {
    std::string text;
    bool operator==(const OperationNameChanged&) const = default;
};
struct RequestTabSelected {
    GraphQLRequestTab tab = GraphQLRequestTab::Query;
    bool operator==(const RequestTabSelected&) const = default;
};
struct ResponseTabSelected {
    GraphQLResponseTab tab = GraphQLResponseTab::Body;
    bool operator==(const ResponseTabSelected&) const = default;
};
struct HeadersTable {
    KeyValueMessage message;
    bool operator==(const HeadersTable&) const = default;
};
struct Send {
    bool operator==(const Send&) const = default;
};
struct RequestStarted {
    bool operator==(const RequestStarted&) const = default;
};
// The answer of the send numbered `generation`; a later send's number makes it stale.
struct ResponseReceived {
    std::uint64_t generation = 0;
    std::expected<GraphQLResult, AppError> result;
    bool operator==(const ResponseReceived&) const = default;
};
struct CopyResponse {
    bool operator==(const CopyResponse&) const = default;
};
struct CopyResponseHeaders {
    bool operator==(const CopyResponseHeaders&) const = default;
};
struct CopyResponseBody {
    bool operator==(const CopyResponseBody&) const = default;
};
struct CopyResponseSelection {
    bool operator==(const CopyResponseSelection&) const = default;
};
struct ResponseEditorAction {
    EditorAction action;
    bool operator==(const ResponseEditorAction&) const = default;
};
struct ToggleWrap {
    bool operator==(const ToggleWrap&) const = default;
};
struct ValidateQuery {
    bool operator==(const ValidateQuery&) const = default;
};
struct SetValidation {
    Result<void> result;
    bool operator==(const SetValidation&) const = default;
};
struct FetchSchema {
    bool operator==(const FetchSchema&) const = default;
};
// The outcome of the fetch numbered `generation`; a later fetch's number makes it stale.
struct SchemaReceived {
    std::uint64_t generation = 0;
    std::expected<SchemaInfo, AppError> result;
    bool operator==(const SchemaReceived&) const = default;
};
struct SchemaSearchChanged {
    std::string text;
    bool operator==(const SchemaSearchChanged&) const = default;
};
// No name (or an empty one) deselects.
struct SelectType {
    std::optional<std::string> name;
    bool operator==(const SelectType&) const = default;
};
struct InsertField {
    std::string name;
    std::vector<std::pair<std::string, std::string>> args;  // (argument name, argument type text)
    std::string type_text;
    bool operator==(const InsertField&) const = default;
};
struct SaveToHistory {
    bool operator==(const SaveToHistory&) const = default;
};
// The recording that SaveToHistory asked for is done (or failed) off the UI thread; `saved` is the tab's request
// as it was saved.
struct HistoryRecorded {
    HistoryRecording recording;
    std::shared_ptr<const GraphQLRequestText> saved;
    bool operator==(const HistoryRecorded&) const = default;
};
struct HistorySaved {
    Result<void> result;
    bool operator==(const HistorySaved&) const = default;
};
// Without a collection id the request goes where the collections sidebar's selection points, as the HTTP tab's
// Save Request puts it.
struct SaveToCollection {
    std::optional<std::int32_t> folder_id;
    std::optional<std::int32_t> collection_id;
    bool operator==(const SaveToCollection&) const = default;
};
struct CollectionSaved {
    CollectionSaveOutcome result;
    bool operator==(const CollectionSaved&) const = default;
};
struct ToggleSaveMenu {
    bool operator==(const ToggleSaveMenu&) const = default;
};
struct ApplySuggestion {
    std::string text;
    bool operator==(const ApplySuggestion&) const = default;
};
// Escape while the suggestions show: they close until the next edit.
struct DismissSuggestions {
    bool operator==(const DismissSuggestions&) const = default;
};
struct HighlightThemeSelected {
    HighlightTheme theme = HighlightTheme::SolarizedDark;
    bool operator==(const HighlightThemeSelected&) const = default;
};
struct Prettify {
    bool operator==(const Prettify&) const = default;
};
// The query editor's " Copy Query" item: the whole query text to the clipboard.
struct CopyQuery {
    bool operator==(const CopyQuery&) const = default;
};
// The notice's " Copy" item: the whole notice, which the screen may show only the start of, to the clipboard.
struct CopyNotice {
    bool operator==(const CopyNotice&) const = default;
};
// " Cancel", which stands in for " Send" while a query runs: the query is aborted and its answer never shown.
struct Cancel {
    bool operator==(const Cancel&) const = default;
};
// The answers to the question whether an opened request replaces the edited one.
struct ConfirmOpen {
    bool operator==(const ConfirmOpen&) const = default;
};
struct CancelOpen {
    bool operator==(const CancelOpen&) const = default;
};
}  // namespace graphql_msg

using GraphQLMessageVariant = std::variant<
    graphql_msg::EndpointChanged, graphql_msg::QueryEditorAction, graphql_msg::VariablesEditorAction,
    graphql_msg::OperationNameChanged, graphql_msg::RequestTabSelected, graphql_msg::ResponseTabSelected,
    graphql_msg::HeadersTable, auth_msg::AuthTypeSelected, auth_msg::AuthFieldChanged,
    graphql_msg::Send, graphql_msg::RequestStarted, graphql_msg::ResponseReceived,
    graphql_msg::CopyResponse, graphql_msg::CopyResponseHeaders, graphql_msg::CopyResponseBody,
    graphql_msg::CopyResponseSelection, graphql_msg::ResponseEditorAction, graphql_msg::ToggleWrap,
    graphql_msg::ValidateQuery, graphql_msg::SetValidation, graphql_msg::FetchSchema,
    graphql_msg::SchemaReceived, graphql_msg::SchemaSearchChanged, graphql_msg::SelectType,
    graphql_msg::InsertField, graphql_msg::SaveToHistory, graphql_msg::HistoryRecorded,
    graphql_msg::HistorySaved, graphql_msg::SaveToCollection, graphql_msg::CollectionSaved,
    graphql_msg::ToggleSaveMenu, graphql_msg::ApplySuggestion, graphql_msg::DismissSuggestions,
    settings_msg::TimeoutChanged, graphql_msg::HighlightThemeSelected,
    graphql_msg::Prettify, graphql_msg::CopyQuery, graphql_msg::CopyNotice, graphql_msg::Cancel,
    graphql_msg::ConfirmOpen,
    graphql_msg::CancelOpen, search_msg::ToggleSearch, search_msg::SearchChanged,
    search_msg::NextMatch, search_msg::PreviousMatch>;

// A class of its own so that its copies, moves and destruction are compiled once (in its own .cpp), not in
// every file that passes one on.
struct GraphQLMessage : GraphQLMessageVariant {
    using GraphQLMessageVariant::GraphQLMessageVariant;
    GraphQLMessage(const GraphQLMessage&);
    GraphQLMessage(GraphQLMessage&&) noexcept;
    GraphQLMessage& operator=(const GraphQLMessage&);
    GraphQLMessage& operator=(GraphQLMessage&&) noexcept;
    ~GraphQLMessage();
    friend bool operator==(const GraphQLMessage&, const GraphQLMessage&);
};

}  // namespace brimlet
