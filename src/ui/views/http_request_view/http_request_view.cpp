/*
 * Builds a tab from its member defaults, the caller's id and a new request document.
 */
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet {

HttpRequestView new_http_tab(std::uint64_t id) {
    HttpRequestView tab;
    tab.id = id;
    tab.document = new_request_document();
    return tab;
}

}  // namespace brimlet
