#pragma once

// The Postman collection v2.1 document as read and written. Reading takes every shape the published format
// allows for the members below (a URL or request given as a text, a host or path given as one text, a
// description given as an object, a null or missing value, an empty body, a leading byte-order mark) and skips
// every member it does not declare; what is really malformed fails the whole document.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace brimlet {

struct PostmanInfo {
    std::string name;
    std::optional<std::string> description;  // a text, or the `content` of a description object
    std::optional<std::string> schema;       // written; read only when it is a text
    bool operator==(const PostmanInfo&) const = default;
};

// A header, query parameter, URL-encoded pair or auth attribute: a missing or null value reads as empty.
struct PostmanHeader {
    std::string key;
    std::string value;
    std::optional<bool> disabled;
    bool operator==(const PostmanHeader&) const = default;
};

struct PostmanQueryParam {
    std::string key;
    std::string value;
    std::optional<bool> disabled;
    bool operator==(const PostmanQueryParam&) const = default;
};

struct PostmanFormParam {
    std::string key;
    std::string value;
    std::optional<std::string> type;  // "text" or "file"
    std::optional<std::string> src;   // a file part's path
    std::optional<bool> disabled;
    std::optional<std::string> content_type = std::nullopt;  // "contentType": the part's type as given
    bool operator==(const PostmanFormParam&) const = default;
};

// A GraphQL body: the query and the variables as the JSON text the user wrote.
struct PostmanGraphQL {
    std::optional<std::string> query;
    std::optional<std::string> variables;
    bool operator==(const PostmanGraphQL&) const = default;
};

// A file body: the file's path, or (from some exporters) its content inline.
struct PostmanFileBody {
    std::optional<std::string> src;
    std::optional<std::string> content;
    bool operator==(const PostmanFileBody&) const = default;
};

struct PostmanRawOptions {
    std::optional<std::string> language;  // "json", "text", "xml", "html", "javascript"
    bool operator==(const PostmanRawOptions&) const = default;
};

struct PostmanBodyOptions {
    std::optional<PostmanRawOptions> raw;
    bool operator==(const PostmanBodyOptions&) const = default;
};

struct PostmanBody {
    std::string mode;  // empty when the body gives none
    std::optional<std::string> raw;
    std::vector<PostmanHeader> urlencoded;
    std::vector<PostmanFormParam> formdata;
    std::optional<PostmanBodyOptions> options;
    std::optional<PostmanGraphQL> graphql = std::nullopt;
    std::optional<PostmanFileBody> file = std::nullopt;
    bool operator==(const PostmanBody&) const = default;
};

struct PostmanUrl {
    std::optional<std::string> raw;
    std::optional<std::string> protocol;
    std::optional<std::vector<std::string>> host;
    std::optional<std::string> port;
    std::optional<std::vector<std::string>> path;
    std::optional<std::vector<PostmanQueryParam>> query;
    std::optional<std::string> hash;
    bool operator==(const PostmanUrl&) const = default;
};

// An auth attribute's value may be any JSON value; other than a text it is kept as its JSON text.
struct PostmanAuthAttribute {
    std::string key;
    std::string value;
    std::optional<std::string> type;
    bool operator==(const PostmanAuthAttribute&) const = default;
};

// "noauth", "basic", "bearer", "apikey", "digest", or a kind kept only by name (oauth1, oauth2, awsv4, ...).
struct PostmanAuth {
    std::string type;
    std::optional<std::vector<PostmanAuthAttribute>> apikey;
    std::optional<std::vector<PostmanAuthAttribute>> basic;
    std::optional<std::vector<PostmanAuthAttribute>> bearer;
    std::optional<std::vector<PostmanAuthAttribute>> digest;
    bool operator==(const PostmanAuth&) const = default;
};

struct PostmanRequest {
    std::string method;
    std::vector<PostmanHeader> header;
    std::optional<PostmanBody> body;
    std::optional<PostmanUrl> url;
    std::optional<PostmanAuth> auth;  // none: the auth of the enclosing folder or collection
    bool operator==(const PostmanRequest&) const = default;
};

// A request (with `request`) or a folder (with `item`, possibly empty).
struct PostmanItem {
    std::string name;
    std::optional<std::vector<PostmanItem>> item;
    std::optional<PostmanRequest> request;
    std::optional<PostmanAuth> auth;  // a folder's auth, inherited by its requests
    // Variables and scripts have no place in a collection of this program: they are only counted, so that an import
    // can say what it left out, and never written.
    std::optional<std::size_t> variables = std::nullopt;  // the entries of `variable`
    std::optional<std::size_t> scripts = std::nullopt;    // the events of `event` whose script has any text
    bool operator==(const PostmanItem&) const = default;
};

struct PostmanCollection {
    PostmanInfo info;
    std::vector<PostmanItem> item;
    std::optional<PostmanAuth> auth;
    std::optional<std::size_t> variables = std::nullopt;  // counted as an item's are
    std::optional<std::size_t> scripts = std::nullopt;
    bool operator==(const PostmanCollection&) const = default;
};

// The deepest folder level whose items read back: the reader takes 127 nested arrays and objects, of which the
// document and its item list take two, each folder two (itself and its item list) and a request item up to five.
inline constexpr int postman_deepest_folder_level = 60;

inline constexpr std::string_view postman_schema_url =
    "https://schema.getpostman.com/json/collection/v2.1.0/collection.json";

// The whole text as one document; a failure is a ParseError "Invalid Postman collection: {}" with the reader's
// message, which ends with the line and column where reading stopped.
Result<PostmanCollection> parse_postman_collection(std::string_view text);

// Pretty JSON with two spaces of indent, no line feed after the closing brace; absent members are left out.
Result<std::string> write_postman_collection(const PostmanCollection& collection);

// The value of an auth attribute, or empty when the auth has no such list or key.
std::string postman_auth_value(const std::optional<std::vector<PostmanAuthAttribute>>& attributes,
                               std::string_view key);

inline bool is_disabled(const std::optional<bool>& disabled) { return disabled.value_or(false); }

}  // namespace brimlet
