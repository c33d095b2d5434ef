/*
 * Turns the result of a save into one line of text, testing for failure before the collection name
 * is read.
 */
#include "ui/views/common/collection_save_outcome.hpp"

#include <fmt/format.h>

#include "util/app_error.hpp"

namespace brimlet {

std::string collection_save_text(const CollectionSaveOutcome& outcome) {
    if (!outcome) return fmt::format("Failed to save: {}", app_error_message(outcome.error()));
    if (outcome->empty()) return "Saved to collection";
    return fmt::format("Saved to collection {}", *outcome);
}

}  // namespace brimlet
