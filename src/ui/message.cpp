#include "ui/message.hpp"

namespace brimlet {

Message::Message(const Message&) = default;
Message::Message(Message&&) noexcept = default;
Message& Message::operator=(const Message&) = default;
Message& Message::operator=(Message&&) noexcept = default;
Message::~Message() = default;

bool operator==(const Message& a, const Message& b) {
    return static_cast<const MessageVariant&>(a) == static_cast<const MessageVariant&>(b);
}

HttpRequestMessage::HttpRequestMessage(const HttpRequestMessage&) = default;
HttpRequestMessage::HttpRequestMessage(HttpRequestMessage&&) noexcept = default;
HttpRequestMessage& HttpRequestMessage::operator=(const HttpRequestMessage&) = default;
HttpRequestMessage& HttpRequestMessage::operator=(HttpRequestMessage&&) noexcept = default;
HttpRequestMessage::~HttpRequestMessage() = default;

bool operator==(const HttpRequestMessage& a, const HttpRequestMessage& b) {
    return static_cast<const HttpRequestMessageVariant&>(a) == static_cast<const HttpRequestMessageVariant&>(b);
}

}  // namespace brimlet
