#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brimlet {

// The work area shown: HTTP tabs, the WebSocket view or the GraphQL view.
enum class RequestKind : std::uint8_t { Http, WebSocket, GraphQL };

inline constexpr std::array<RequestKind, 3> all_request_kinds = {RequestKind::Http, RequestKind::WebSocket,
                                                                 RequestKind::GraphQL};

constexpr std::string_view request_kind_label(RequestKind kind) {
    switch (kind) {
        case RequestKind::Http: return "HTTP";
        case RequestKind::WebSocket: return "WebSocket";
        case RequestKind::GraphQL: return "GraphQL";
    }
    return "HTTP";
}

}  // namespace brimlet
