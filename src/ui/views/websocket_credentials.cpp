/*
 * Tells which credentials a WebSocket tab lacks. One function builds the list from the headers and
 * the URL; the other checks the list kept in the view against what the tab holds now, so a label
 * disappears once its value is filled in, without the list itself changing.
 */
#include "ui/views/websocket_credentials.hpp"

#include "util/overloaded.hpp"
#include "util/url_userinfo.hpp"

namespace brimlet {

std::vector<LeftOutCredential> websocket_left_out_credentials(const WebSocketView& view) {
    std::vector<LeftOutCredential> left_out = left_out_headers(view.headers);
    if (url_password_left_out(view.url)) left_out.emplace_back(left_out::UrlPassword{});
    return left_out;
}

std::vector<std::string> missing_websocket_credentials(const WebSocketView& view) {
    std::vector<std::string> missing;
    for (const LeftOutCredential& credential : view.left_out) {
        // The last lambda takes every other kind of credential and counts it as not missing. The
        // two typed ones win over it for their own kinds, as overload resolution prefers a
        // non-template on an equal match.
        const bool still = std::visit(overloaded{
                                          [&](const left_out::Header& header) {
                                              return header_still_left_out(view.headers, header.name);
                                          },
                                          [&](const left_out::UrlPassword&) { return url_password_left_out(view.url); },
                                          [](const auto&) { return false; },
                                      },
                                      credential);
        if (still) missing.push_back(left_out_label(credential, auth::None{}));
    }
    return missing;
}

}  // namespace brimlet
