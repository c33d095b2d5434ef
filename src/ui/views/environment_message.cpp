/*
 * Gives the environment message its copy, move, destruction and comparison, each passed on to the
 * variant it derives from.
 */
#include "ui/views/environment_message.hpp"

namespace brimlet {

EnvironmentMessage::EnvironmentMessage(const EnvironmentMessage&) = default;
EnvironmentMessage::EnvironmentMessage(EnvironmentMessage&&) noexcept = default;
EnvironmentMessage& EnvironmentMessage::operator=(const EnvironmentMessage&) = default;
EnvironmentMessage& EnvironmentMessage::operator=(EnvironmentMessage&&) noexcept = default;
EnvironmentMessage::~EnvironmentMessage() = default;

bool operator==(const EnvironmentMessage& a, const EnvironmentMessage& b) {
    // The casts select the variant's own comparison; without them this operator would call itself
    // without end.
    return static_cast<const EnvironmentMessageVariant&>(a) == static_cast<const EnvironmentMessageVariant&>(b);
}

}  // namespace brimlet
