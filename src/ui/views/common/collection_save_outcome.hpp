#pragma once

// What saving a request to a collection comes to, shown alike by every kind of request.

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace brimlet {

// The name of the collection saved into (empty when it is no longer listed), or why nothing was saved.
using CollectionSaveOutcome = Result<std::string>;

// Why nothing is saved when there is no collection at all.
inline constexpr std::string_view collection_needed_reason =
    "a collection is needed; create one in the Collections panel";

// "Saved to collection {}" with the name ("Saved to collection" without one), or "Failed to save: {}" with the
// reason.
std::string collection_save_text(const CollectionSaveOutcome& outcome);

}  // namespace brimlet
