/*
 * Defaults the message type's copies, moves and destructor out of line and compares messages
 * through their variant base.
 */
#include "ui/views/collection_message.hpp"

namespace brimlet {

CollectionMessage::CollectionMessage(const CollectionMessage&) = default;
CollectionMessage::CollectionMessage(CollectionMessage&&) noexcept = default;
CollectionMessage& CollectionMessage::operator=(const CollectionMessage&) = default;
CollectionMessage& CollectionMessage::operator=(CollectionMessage&&) noexcept = default;
CollectionMessage::~CollectionMessage() = default;

bool operator==(const CollectionMessage& a, const CollectionMessage& b) {
    // The casts select std::variant's comparison; without them this operator would call itself.
    return static_cast<const CollectionMessageVariant&>(a) == static_cast<const CollectionMessageVariant&>(b);
}

}  // namespace brimlet
