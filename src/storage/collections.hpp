#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/result.hpp"
#include "storage/database.hpp"
#include "storage/records.hpp"

namespace brimlet {

// Collections, ascending by sort_order, then name.
Result<std::vector<CollectionRecord>> list_collections(Database& db);
// Inserts a collection after every existing one and returns the refreshed list.
Result<std::vector<CollectionRecord>> create_collection(Database& db, const std::string& name);
Result<void> update_collection(Database& db, const CollectionRecord& collection, const std::string& new_name);
// Its folders and saved requests go with it; returns the refreshed list.
Result<std::vector<CollectionRecord>> delete_collection(Database& db, std::int32_t collection_id);

// Every folder of the collection at any depth.
Result<std::vector<FolderRecord>> list_folders(Database& db, std::int32_t collection_id);
Result<FolderRecord> insert_folder(Database& db, std::int32_t collection_id, const std::string& name,
                                   std::optional<std::int32_t> parent_folder_id);
Result<void> rename_folder(Database& db, std::int32_t folder_id, const std::string& name);
// Removes the folder, its sub-folders at every depth and the saved requests in any of them.
Result<void> delete_folder(Database& db, std::int32_t folder_id);

// Every saved request of the collection, whatever its folder, by folder (the root first) and sort order: one
// statement for a whole tree.
Result<std::vector<SavedRequestRecord>> list_collection_requests(Database& db, std::int32_t collection_id);
Result<SavedRequestRecord> insert_request(Database& db, const NewSavedRequest& request);
Result<void> rename_request(Database& db, std::int32_t request_id, const std::string& name);
Result<void> delete_request(Database& db, std::int32_t request_id);
// Keeps the request's sort_order.
Result<void> move_request_to_folder(Database& db, std::int32_t request_id, std::optional<std::int32_t> folder_id);

struct AdjacentRequests {
    std::optional<std::int32_t> previous;
    std::optional<std::int32_t> next;
};
// Neighbours within the same collection and folder; a failed query gives none for its side.
AdjacentRequests find_adjacent_request(Database& db, std::int32_t collection_id, std::optional<std::int32_t> folder_id,
                                       std::int32_t sort_order);
Result<void> swap_request_order(Database& db, std::int32_t request_a, std::int32_t request_b);

struct OAuth2RequestKey {
    std::int32_t id = 0;
    std::int32_t collection_id = 0;
    bool operator==(const OAuth2RequestKey&) const = default;
};
// Saved requests stored with OAuth 2.0 authentication; unreadable rows are skipped, failures give an empty list.
std::vector<OAuth2RequestKey> list_oauth2_request_keys(Database& db);

// The authentication of a saved request whose kind keeps a credential (bearer, basic, api_key, digest).
struct StoredRequestAuth {
    std::int32_t id = 0;
    std::int32_t collection_id = 0;
    AuthKind auth_type = AuthKind::None;
    std::string auth_data;
};
// Every such saved request with its auth data; unreadable rows are skipped.
Result<std::vector<StoredRequestAuth>> list_credential_request_auth(Database& db);
Result<void> update_request_auth_data(Database& db, std::int32_t request_id, const std::string& auth_data);

}  // namespace brimlet
