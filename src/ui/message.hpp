#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

#include "ui/message_fwd.hpp"
#include "ui/shell_message.hpp"
#include "ui/views/collection_message.hpp"
#include "ui/views/common/oauth2_message.hpp"
#include "ui/views/common/variant_parts.hpp"
#include "ui/views/environment_message.hpp"
#include "ui/views/graphql_view/graphql_message.hpp"
#include "ui/views/history_message.hpp"
#include "ui/views/http_request_view/http_request_message.hpp"
#include "ui/views/websocket_message.hpp"

namespace brimlet {

// Every user action, task result and subscription item: one case per subsystem, each carrying that subsystem's
// own message.
namespace message {
// A message of one HTTP tab, addressed by the tab's id: it reaches that tab wherever it now is, and nothing once
// the tab is closed.
struct HttpTab {
    std::uint64_t tab_id = 0;
    HttpRequestMessage message;
    bool operator==(const HttpTab&) const = default;
};
// An OAuth 2.0 button or flow result of one HTTP tab, addressed by the tab's id.
struct OAuth2 {
    std::uint64_t tab_id = 0;
    OAuth2Message message;
    bool operator==(const OAuth2&) const = default;
};
struct Environment {
    EnvironmentMessage message;
    bool operator==(const Environment&) const = default;
};
struct Collection {
    CollectionMessage message;
    bool operator==(const Collection&) const = default;
};
struct History {
    HistoryMessage message;
    bool operator==(const History&) const = default;
};
struct GraphQL {
    GraphQLMessage message;
    bool operator==(const GraphQL&) const = default;
};
struct WebSocket {
    WebSocketViewMessage message;
    bool operator==(const WebSocket&) const = default;
};
struct Shell {
    ShellMessage message;
    bool operator==(const Shell&) const = default;
};
}  // namespace message

using MessageVariant = std::variant<message::HttpTab, message::OAuth2, message::Environment, message::Collection,
                                    message::History, message::GraphQL, message::WebSocket, message::Shell>;

// A class of its own so that its copies, moves and destruction are compiled once (message.cpp), not in every file
// that passes one on.
struct Message : MessageVariant {
    using MessageVariant::MessageVariant;

    // A message of a subsystem that has no tabs becomes its subsystem's case.
    template <class T>
        requires is_alternative_of<T, ShellMessageVariant>
    Message(T message) : Message(message::Shell{std::move(message)}) {}
    template <class T>
        requires is_alternative_of<T, EnvironmentMessageVariant>
    Message(T message) : Message(message::Environment{std::move(message)}) {}
    template <class T>
        requires is_alternative_of<T, HistoryMessageVariant>
    Message(T message) : Message(message::History{std::move(message)}) {}
    template <class T>
        requires is_alternative_of<T, CollectionMessageVariant>
    Message(T message) : Message(message::Collection{std::move(message)}) {}
    template <class T>
        requires is_alternative_of<T, GraphQLMessageVariant>
    Message(T message) : Message(message::GraphQL{std::move(message)}) {}
    template <class T>
        requires is_alternative_of<T, WebSocketViewMessageVariant>
    Message(T message) : Message(message::WebSocket{std::move(message)}) {}

    Message(const Message&);
    Message(Message&&) noexcept;
    Message& operator=(const Message&);
    Message& operator=(Message&&) noexcept;
    ~Message();
    friend bool operator==(const Message&, const Message&);
};

}  // namespace brimlet
