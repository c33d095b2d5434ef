#pragma once

// The credential store for OAuth 2.0 secrets: entries are written, read back when a saved request opens, and
// deleted.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace brimlet {

inline constexpr std::string_view secret_service_name = "com.tovrelund.client";
inline constexpr std::string_view secret_category = "oauth2";

// One backend of the store, addressed by account within the service above. Failures are IoError values
// with the full texts below (secret_entry_open_failed, secret_write_failed, ...).
struct SecretStore {
    // Creates or replaces the account's secret.
    std::function<Result<void>(const std::string& account, const std::string& secret)> write;
    // true when an entry was deleted, false when there was none.
    std::function<Result<bool>(const std::string& account)> remove;
    // The account's secret; none when it has no entry.
    std::function<Result<std::optional<std::string>>(const std::string& account)> read;
    // Whether secrets can be stored now: fails with the store's no-access message when there is no usable keyring.
    std::function<Result<void>()> check;
};

// "oauth2:{id}:{field}"
std::string secret_account(std::string_view id, std::string_view field);

// Writes one secret; logs at debug level naming the field, never the value.
Result<void> store_secret(const SecretStore& store, std::string_view id, std::string_view field,
                          const std::string& secret);
// Deletes one entry; true when it existed.
Result<bool> delete_secret(const SecretStore& store, std::string_view id, std::string_view field);
// Deletes the access token, refresh token and client secret of each id, in this order; a failure other than a
// missing entry leaves the rest of that id's entries. PKCE verifiers stay. Returns the number of ids worked on.
std::uint32_t delete_oauth_secrets(const SecretStore& store, const std::vector<std::string>& ids);
// The same with the given fields, in their order.
std::uint32_t delete_secrets(const SecretStore& store, const std::vector<std::string>& ids,
                             const std::vector<std::string_view>& fields);

// Reads one secret back; none when there is no entry. Logs at debug level naming the field, never the value.
Result<std::optional<std::string>> load_secret(const SecretStore& store, std::string_view id, std::string_view field);
// Whether the store can keep secrets now.
Result<void> check_secret_store(const SecretStore& store);

// True for a failure that means no keyring can be used (none, none reachable, or a locked one), as opposed to a
// store that refused one operation.
bool secret_store_unreachable(const AppError& error);

// The store's own messages.
std::string secret_platform_failure(std::string_view detail);   // the store refused the operation
std::string secret_no_storage_access(std::string_view detail);  // the store cannot be reached or is locked
std::string secret_attribute_invalid(std::string_view attribute, std::string_view reason);

// The IoError values, with the account and one of the store's messages.
AppError secret_entry_open_failed(std::string_view account, std::string_view store_message);
AppError secret_write_failed(std::string_view account, std::string_view store_message);
AppError secret_delete_failed(std::string_view account, std::string_view store_message);
AppError secret_read_failed(std::string_view account, std::string_view store_message);

}  // namespace brimlet
