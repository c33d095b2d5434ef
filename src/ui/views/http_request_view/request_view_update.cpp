#include "ui/views/http_request_view/request_view_update.hpp"

#include "util/overloaded.hpp"

namespace brimlet {

namespace m = http_request_message;

void request_view_update(HttpRequestView& tab, HttpRequestMessage message) {
    std::visit(overloaded{
                   [&](m::ToggleSearch&) {
                       tab.search_open = !tab.search_open;
                       if (!tab.search_open) {
                           tab.search_text.clear();
                           tab.search_matches.clear();
                           tab.current_match = 0;
                       }
                   },
                   // Messages owned by the send handler, and the editor's messages not handled here, change nothing.
                   [](auto&) {},
               },
               message);
}

}  // namespace brimlet
