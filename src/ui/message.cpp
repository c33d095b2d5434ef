/*
 * Gives the message variant its copying, moving, destruction and equality.
 */
#include "ui/message.hpp"

namespace brimlet {

Message::Message(const Message&) = default;
Message::Message(Message&&) noexcept = default;
Message& Message::operator=(const Message&) = default;
Message& Message::operator=(Message&&) noexcept = default;
Message::~Message() = default;

bool operator==(const Message& a, const Message& b) {
    // Without the casts this comparison would pick the same operator again and never end.
    return static_cast<const MessageVariant&>(a) == static_cast<const MessageVariant&>(b);
}

}  // namespace brimlet
