#pragma once

#include <array>
#include <string_view>

#include "data/request_kind.hpp"

namespace brimlet {

// The work area shown is that of a kind: HTTP tabs, the WebSocket view or the GraphQL view.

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
