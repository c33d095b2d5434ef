/*
 * Maps the authorization and body kinds to their stored texts and back. Writing indexes a table by
 * the enum value; reading compares with those same tables first and only then lower-cases the text
 * and tries the aliases. A new kind therefore needs its table entry, its place in the loop and, if
 * other spellings should be read, an alias.
 */
#include "storage/records.hpp"

#include <array>

#include "util/ascii.hpp"

namespace brimlet {

// The table follows the order of the enum, so reordering either one changes what stored rows mean.
// A value past the end makes at() throw std::out_of_range.
std::string_view auth_kind_text(AuthKind kind) {
    static constexpr std::array<std::string_view, 6> texts = {"none", "basic", "bearer", "api_key", "oauth2", "digest"};
    return texts.at(static_cast<std::size_t>(kind));
}

std::string_view body_type_text(BodyType type) {
    static constexpr std::array<std::string_view, 9> texts = {
        "none", "text", "json", "xml", "html", "form_urlencoded", "multipart", "binary", "graphql"};
    return texts.at(static_cast<std::size_t>(type));
}

AuthKind parse_auth_kind(std::string_view text) {
    // The codes this program writes come first, without lower-casing: a listing reads one per row.
    for (AuthKind kind : {AuthKind::None, AuthKind::Basic, AuthKind::Bearer, AuthKind::ApiKey, AuthKind::OAuth2,
                          AuthKind::Digest}) {
        if (text == auth_kind_text(kind)) return kind;
    }
    // Reached by other spellings: "Token" becomes "token" and reads as Bearer.
    const std::string lower = ascii_to_lower(text);
    if (lower == "basic") return AuthKind::Basic;
    if (lower == "bearer" || lower == "token") return AuthKind::Bearer;
    if (lower == "apikey" || lower == "api_key" || lower == "api-key") return AuthKind::ApiKey;
    if (lower == "oauth" || lower == "oauth2") return AuthKind::OAuth2;
    if (lower == "digest") return AuthKind::Digest;
    // "None" in other casings ends here together with unknown texts.
    return AuthKind::None;
}

BodyType parse_body_type(std::string_view text) {
    for (BodyType type : {BodyType::None, BodyType::Text, BodyType::Json, BodyType::Xml, BodyType::Html,
                          BodyType::FormUrlEncoded, BodyType::Multipart, BodyType::Binary, BodyType::GraphQL}) {
        if (text == body_type_text(type)) return type;
    }
    const std::string lower = ascii_to_lower(text);
    // An empty text means no body, unlike an unknown one such as "yaml", which falls through to
    // Text.
    if (lower.empty() || lower == "none") return BodyType::None;
    if (lower == "text") return BodyType::Text;
    if (lower == "json") return BodyType::Json;
    if (lower == "xml") return BodyType::Xml;
    if (lower == "html") return BodyType::Html;
    if (lower == "form" || lower == "form_urlencoded" || lower == "form-urlencoded") return BodyType::FormUrlEncoded;
    if (lower == "multipart" || lower == "form-data" || lower == "form_data") return BodyType::Multipart;
    if (lower == "binary" || lower == "octet-stream") return BodyType::Binary;
    if (lower == "graphql") return BodyType::GraphQL;
    return BodyType::Text;
}

}  // namespace brimlet
