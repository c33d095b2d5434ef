#pragma once

// The credentials a history entry was stored without: the tab that opens it names them, and asks for them again
// before a request goes out, so that a left-out value is never sent as if it were one.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "data/auth.hpp"

namespace brimlet {

namespace left_out {
struct AuthCredential {  // the token, password or key value of the authentication
    bool operator==(const AuthCredential&) const = default;
};
struct Header {  // a header kept by name only
    std::string name;
    bool operator==(const Header&) const = default;
};
struct UrlPassword {
    bool operator==(const UrlPassword&) const = default;
};
struct ProxyPassword {
    bool operator==(const ProxyPassword&) const = default;
};
}  // namespace left_out

using LeftOutCredential =
    std::variant<left_out::AuthCredential, left_out::Header, left_out::UrlPassword, left_out::ProxyPassword>;

// The header rows (name, value) that hold a credential header without its value.
std::vector<LeftOutCredential> left_out_headers(const std::vector<std::pair<std::string, std::string>>& headers);

// Whether a header left out is still without a value: a row of that name (any ASCII case) with an empty value.
bool header_still_left_out(const std::vector<std::pair<std::string, std::string>>& headers, const std::string& name);

// How the user knows the field: "Bearer token", "header \"Authorization\"", "URL password", ...
std::string left_out_label(const LeftOutCredential& credential, const Auth& auth);

// Said when the entry opens, and when a request would go out without them.
std::string left_out_on_open_text(const std::vector<std::string>& labels);
std::string left_out_on_send_text(const std::vector<std::string>& labels);

}  // namespace brimlet
