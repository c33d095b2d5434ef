/*
 * Defines the copying, moving and destruction of the tab message, and its equality.
 */
#include "ui/views/common/oauth2_message.hpp"

namespace brimlet {

OAuth2Message::OAuth2Message(const OAuth2Message&) = default;
OAuth2Message::OAuth2Message(OAuth2Message&&) noexcept = default;
OAuth2Message& OAuth2Message::operator=(const OAuth2Message&) = default;
OAuth2Message& OAuth2Message::operator=(OAuth2Message&&) noexcept = default;
OAuth2Message::~OAuth2Message() = default;

bool operator==(const OAuth2Message& a, const OAuth2Message& b) {
    // The casts select the variant's own comparison; without them this operator would call itself.
    return static_cast<const OAuth2MessageVariant&>(a) == static_cast<const OAuth2MessageVariant&>(b);
}

}  // namespace brimlet
