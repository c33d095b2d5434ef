/*
 * Defines the tab message's copies, moves and destruction outside the class, and its comparison by
 * the held alternative and value.
 */
#include "ui/views/http_request_view/http_request_message.hpp"

namespace brimlet {

HttpRequestMessage::HttpRequestMessage(const HttpRequestMessage&) = default;
HttpRequestMessage::HttpRequestMessage(HttpRequestMessage&&) noexcept = default;
HttpRequestMessage& HttpRequestMessage::operator=(const HttpRequestMessage&) = default;
HttpRequestMessage& HttpRequestMessage::operator=(HttpRequestMessage&&) noexcept = default;
HttpRequestMessage::~HttpRequestMessage() = default;

bool operator==(const HttpRequestMessage& a, const HttpRequestMessage& b) {
    // Compared as the base variant; without the casts this operator would call itself endlessly.
    return static_cast<const HttpRequestMessageVariant&>(a) == static_cast<const HttpRequestMessageVariant&>(b);
}

}  // namespace brimlet
