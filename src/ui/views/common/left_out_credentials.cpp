/*
 * Finds the credential headers that have a name but no value, and words the messages that ask the
 * user for left-out credentials. Each credential is turned into a label, and the two message
 * functions join such labels into a sentence.
 */
#include "ui/views/common/left_out_credentials.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "data/header_lookup.hpp"
#include "util/ascii.hpp"
#include "util/overloaded.hpp"

namespace brimlet {

std::vector<LeftOutCredential> left_out_headers(const std::vector<std::pair<std::string, std::string>>& headers) {
    std::vector<LeftOutCredential> left_out;
    for (const auto& [name, value] : headers) {
        // A credential header that still has its value is not left out, and an ordinary header may
        // be empty.
        if (!is_credential_header(name) || !value.empty()) continue;
        const LeftOutCredential header = left_out::Header{name};
        // Names are compared exactly here, so "Authorization" twice gives one entry, but
        // "Authorization" and "authorization" give two.
        if (std::ranges::find(left_out, header) == left_out.end()) left_out.push_back(header);
    }
    return left_out;
}

// One empty row is enough, even if another row of that name has a value; with no row of that name
// left, the answer is false.
bool header_still_left_out(const std::vector<std::pair<std::string, std::string>>& headers, const std::string& name) {
    return std::ranges::any_of(headers, [&](const auto& header) {
        return ascii_iequals(header.first, name) && header.second.empty();
    });
}

// The Auth is read only for an AuthCredential, and its present kind picks the wording; kinds
// without their own case become "credential".
std::string left_out_label(const LeftOutCredential& credential, const Auth& auth) {
    return std::visit(overloaded{
                          [&](const left_out::AuthCredential&) -> std::string {
                              return std::visit(overloaded{
                                                    [](const auth::BearerToken&) { return "Bearer token"; },
                                                    [](const auth::Basic&) { return "Basic Auth password"; },
                                                    [](const auth::Digest&) { return "Digest password"; },
                                                    [](const auth::ApiKey&) { return "API key value"; },
                                                    [](const auto&) { return "credential"; },
                                                },
                                                auth);
                          },
                          [](const left_out::Header& header) { return fmt::format("header \"{}\"", header.name); },
                          [](const left_out::UrlPassword&) -> std::string { return "URL password"; },
                          [](const left_out::ProxyPassword&) -> std::string { return "proxy password"; },
                      },
                      credential);
}

// Labels appear in the order given, as in "Bearer token, URL password"; an empty list leaves
// nothing after the colon.
std::string left_out_on_open_text(const std::vector<std::string>& labels) {
    return fmt::format("This history entry was stored without its credentials. Enter them again before sending: {}",
                       fmt::join(labels, ", "));
}

std::string left_out_on_send_text(const std::vector<std::string>& labels) {
    return fmt::format("Not sent: enter the credentials the history entry was stored without: {}",
                       fmt::join(labels, ", "));
}

}  // namespace brimlet
