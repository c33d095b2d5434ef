#pragma once

// The one save step that a request of every kind goes to a collection through.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "data/auth.hpp"
#include "storage/records.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/views/common/collection_save_outcome.hpp"
#include "util/result.hpp"

namespace brimlet {

// The row a tab stores in the collection and folder (none: its top level) given.
using SavedRequestBuilder =
    std::function<Result<NewSavedRequest>(std::int32_t collection_id, std::optional<std::int32_t> folder_id)>;

// Stores the row `build` makes in the collection (and folder) given, else where the sidebar's selection points (the
// first collection when nothing is selected). Once a row was tried, that collection's contents are read again, and
// after a stored one the collection list too. The credentials of `auth` and the URL's password, which the row leaves
// out, go to the keyring under the row's id.
CollectionSaveOutcome save_to_collection(AppState& state, AppServices& services,
                                         std::optional<std::int32_t> collection_id,
                                         std::optional<std::int32_t> folder_id, const SavedRequestBuilder& build,
                                         const Auth& auth, std::string_view url_password = {});

}  // namespace brimlet
