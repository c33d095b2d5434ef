#include "services/saved_request_secrets.hpp"

#include <array>

#include <fmt/format.h>

namespace brimlet {

namespace {

struct SecretField {
    std::string_view name;
    std::string OAuth2Config::* member;
};

constexpr std::array<SecretField, 3> secret_fields = {{
    {"access_token", &OAuth2Config::access_token},
    {"refresh_token", &OAuth2Config::refresh_token},
    {"client_secret", &OAuth2Config::client_secret},
}};

}  // namespace

std::string saved_request_secret_id(std::int32_t collection_id, std::int32_t request_id) {
    return fmt::format("col_{}_{}", collection_id, request_id);
}

Result<void> store_saved_request_secrets(const SecretStore& store, std::string_view id, const OAuth2Config& config) {
    for (const SecretField& field : secret_fields) {
        const std::string& value = config.*field.member;
        if (value.empty()) {
            if (auto deleted = delete_secret(store, id, field.name); !deleted) return fail(deleted.error());
        } else if (auto stored = store_secret(store, id, field.name, value); !stored) {
            return stored;
        }
    }
    return {};
}

Result<void> load_saved_request_secrets(const SecretStore& store, std::string_view id, OAuth2Config& config) {
    for (const SecretField& field : secret_fields) {
        auto read = load_secret(store, id, field.name);
        if (!read) return fail(read.error());
        if (*read) config.*field.member = std::move(**read);
    }
    return {};
}

}  // namespace brimlet
