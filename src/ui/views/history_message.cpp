/*
 * Compiles the special members and the comparison of HistoryMessage in one place.
 */
#include "ui/views/history_message.hpp"

namespace brimlet {

HistoryMessage::HistoryMessage(const HistoryMessage&) = default;
HistoryMessage::HistoryMessage(HistoryMessage&&) noexcept = default;
HistoryMessage& HistoryMessage::operator=(const HistoryMessage&) = default;
HistoryMessage& HistoryMessage::operator=(HistoryMessage&&) noexcept = default;
HistoryMessage::~HistoryMessage() = default;

bool operator==(const HistoryMessage& a, const HistoryMessage& b) {
    // Comparing as the base variants selects the comparison of std::variant; without the casts
    // this operator would call itself.
    return static_cast<const HistoryMessageVariant&>(a) == static_cast<const HistoryMessageVariant&>(b);
}

}  // namespace brimlet
