/*
 * Holds the message type's copy, move, destruction and comparison, which all act on whichever
 * alternative the underlying variant holds.
 */
#include "ui/views/websocket_message.hpp"

namespace brimlet {

WebSocketViewMessage::WebSocketViewMessage(const WebSocketViewMessage&) = default;
WebSocketViewMessage::WebSocketViewMessage(WebSocketViewMessage&&) noexcept = default;
WebSocketViewMessage& WebSocketViewMessage::operator=(const WebSocketViewMessage&) = default;
WebSocketViewMessage& WebSocketViewMessage::operator=(WebSocketViewMessage&&) noexcept = default;
WebSocketViewMessage::~WebSocketViewMessage() = default;

bool operator==(const WebSocketViewMessage& a, const WebSocketViewMessage& b) {
    // The casts pick the variant's own comparison; without them `a == b` would choose this same
    // operator and recurse without end.
    return static_cast<const WebSocketViewMessageVariant&>(a) == static_cast<const WebSocketViewMessageVariant&>(b);
}

}  // namespace brimlet
