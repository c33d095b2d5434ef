#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brimlet {

// Ordered (name, value) text pairs as kept in the JSON columns.
using StoredPairs = std::vector<std::pair<std::string, std::string>>;

// The enum value is the kind's code.
enum class AuthKind : std::uint8_t { None, Basic, Bearer, ApiKey, OAuth2, Digest };
enum class BodyType : std::uint8_t { None, Text, Json, Xml, Html, FormUrlEncoded, Multipart, Binary, GraphQL };

// The texts written to auth_type and body_type.
std::string_view auth_kind_text(AuthKind kind);
std::string_view body_type_text(BodyType type);

// Read back ignoring case, with aliases; unknown texts give None and Text.
AuthKind parse_auth_kind(std::string_view text);
BodyType parse_body_type(std::string_view text);

struct CollectionRecord {
    std::int32_t id = 0;
    std::string name;
    std::optional<std::string> description;
    std::int32_t sort_order = 0;
    bool operator==(const CollectionRecord&) const = default;
};

struct FolderRecord {
    std::int32_t id = 0;
    std::int32_t collection_id = 0;
    std::string name;
    std::optional<std::int32_t> parent_folder_id;  // none: at the collection's root
    std::int32_t sort_order = 0;
    bool operator==(const FolderRecord&) const = default;
};

// The columns of a saved request that its writer chooses; the store assigns id and sort_order.
// Every member has its default, so that a row is written out with only the members it sets.
struct NewSavedRequest {
    std::int32_t collection_id = 0;
    std::optional<std::int32_t> folder_id{};  // none: at the collection's root
    std::string name{};
    std::string method{};
    std::string url{};
    StoredPairs headers{};
    std::optional<std::string> body{};
    BodyType body_type = BodyType::Text;
    AuthKind auth_type = AuthKind::None;
    std::optional<std::string> auth_data{};
    StoredPairs params{};
    std::optional<std::string> config_json{};
    std::optional<std::string> scripts{};
    bool operator==(const NewSavedRequest&) const = default;
};

// One stored row of collection_requests.
struct SavedRequestRecord {
    std::int32_t id = 0;
    NewSavedRequest fields;
    std::int32_t sort_order = 0;
    bool operator==(const SavedRequestRecord&) const = default;
};

struct HistoryRecord {
    std::int32_t id = 0;
    std::string method;
    std::string url;
    std::optional<std::uint16_t> status;
    std::optional<std::int64_t> duration_ms;
    std::string timestamp;  // whole seconds since the Unix epoch, decimal
    std::optional<std::string> request_data;
    std::optional<std::string> response_data;
    bool operator==(const HistoryRecord&) const = default;
};

struct EnvironmentRecord {
    std::int32_t id = 0;
    std::string name;
    StoredPairs variables;
    std::optional<std::string> default_endpoint;
    std::vector<std::string> secret_keys;
    bool operator==(const EnvironmentRecord&) const = default;
};

}  // namespace brimlet
