#pragma once

#include <cstdint>

namespace brimlet {

// The kinds of request: HTTP, a WebSocket session or GraphQL. Also the work area that edits each kind.
enum class RequestKind : std::uint8_t { Http, WebSocket, GraphQL };

}  // namespace brimlet
