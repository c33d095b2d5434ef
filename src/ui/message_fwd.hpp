#pragma once

namespace brimlet {

// For headers that only pass messages on; the whole list is in ui/message.hpp.
struct Message;
struct HttpRequestMessage;

}  // namespace brimlet
