/*
 * Stands between the callers and a backend: it turns an id and a field into an account name,
 * forwards to the matching function of the SecretStore and logs successes without the secret. It
 * also builds the error texts that backends use. One of these, the no-access text, doubles as a
 * marker by which secret_store_unreachable recognises an unusable store.
 */
#include "services/secret_store.hpp"

#include <fmt/format.h>

#include "util/log.hpp"

namespace brimlet {

namespace {
constexpr std::string_view log_target = "brimlet_client::services::secret_store";
// Both written into messages and searched for in them, so it must stay distinct from the other
// texts here.
constexpr std::string_view no_storage_access_prefix = "Couldn't access platform secure storage: ";

// Uses the no-access text, so secret_store_unreachable is true for a store without a backend.
AppError missing_backend() { return io_error(secret_no_storage_access("no credential store is configured")); }
}  // namespace

// Id "col_7_42" and field "password" give "oauth2:col_7_42:password"; the category is the same for
// the other kinds of credential. Entries are found by this text, so changing its form would orphan
// those already stored.
std::string secret_account(std::string_view id, std::string_view field) {
    return fmt::format("{}:{}:{}", secret_category, id, field);
}

Result<void> store_secret(const SecretStore& store, std::string_view id, std::string_view field,
                          const std::string& secret) {
    // Calling an empty std::function would throw; this makes it an ordinary error.
    if (!store.write) return fail(missing_backend());
    auto written = store.write(secret_account(id, field), secret);
    if (!written) return written;
    logger(log_target)->debug("Stored secret: category={}, field={}", secret_category, field);
    return {};
}

Result<bool> delete_secret(const SecretStore& store, std::string_view id, std::string_view field) {
    if (!store.remove) return fail(missing_backend());
    auto deleted = store.remove(secret_account(id, field));
    // A missing entry is a success with the value false and is not logged.
    if (deleted && *deleted) logger(log_target)->debug("Deleted secret: category={}, field={}", secret_category, field);
    return deleted;
}

Result<std::optional<std::string>> load_secret(const SecretStore& store, std::string_view id, std::string_view field) {
    if (!store.read) return fail(missing_backend());
    auto read = store.read(secret_account(id, field));
    // Logs when an entry was found; a failed read and a missing entry both pass through silently.
    if (read && *read) logger(log_target)->debug("Read secret: category={}, field={}", secret_category, field);
    return read;
}

Result<void> check_secret_store(const SecretStore& store) {
    if (!store.check) return fail(missing_backend());
    return store.check();
}

// Searches the whole text because the marker is usually not at its start: a failed write reads
// "Failed to store secret in keyring '...': " before it.
bool secret_store_unreachable(const AppError& error) {
    const auto* io = std::get_if<app_error::IoError>(&error.kind);
    return io && io->text.find(no_storage_access_prefix) != std::string::npos;
}

std::uint32_t delete_secrets(const SecretStore& store, const std::vector<std::string>& ids,
                             const std::vector<std::string_view>& fields) {
    std::uint32_t count = 0;
    for (const std::string& id : ids) {
        for (std::string_view field : fields) {
            // Leaves the inner loop alone, so the next id is still tried. With two ids, of which
            // the first fails at its first field, the result is still 2.
            if (!delete_secret(store, id, field)) break;
        }
        ++count;  // whatever happened to its entries
    }
    return count;
}

std::uint32_t delete_oauth_secrets(const SecretStore& store, const std::vector<std::string>& ids) {
    return delete_secrets(store, ids, {"access_token", "refresh_token", "client_secret"});
}

// Lacks the no-access marker, so an error built from it does not count as an unreachable store.
std::string secret_platform_failure(std::string_view detail) {
    return fmt::format("Platform secure storage failure: {}", detail);
}

std::string secret_no_storage_access(std::string_view detail) {
    return fmt::format("{}{}", no_storage_access_prefix, detail);
}

std::string secret_attribute_invalid(std::string_view attribute, std::string_view reason) {
    return fmt::format("Attribute {} is invalid: {}", attribute, reason);
}

AppError secret_entry_open_failed(std::string_view account, std::string_view store_message) {
    return io_error(fmt::format("Failed to create keyring entry '{}': {}", account, store_message));
}

AppError secret_write_failed(std::string_view account, std::string_view store_message) {
    return io_error(fmt::format("Failed to store secret in keyring '{}': {}", account, store_message));
}

AppError secret_delete_failed(std::string_view account, std::string_view store_message) {
    return io_error(fmt::format("Failed to delete keyring entry '{}': {}", account, store_message));
}

AppError secret_read_failed(std::string_view account, std::string_view store_message) {
    return io_error(fmt::format("Failed to read keyring entry '{}': {}", account, store_message));
}

}  // namespace brimlet
