#include "ui/views/http_request_view/http_request_view.hpp"

#include <algorithm>

namespace brimlet {

HttpRequestView new_http_tab(std::uint64_t id) {
    HttpRequestView tab;
    tab.id = id;
    tab.url = std::string(default_tab_url);
    tab.method = "GET";
    tab.headers = new_key_value_table("Add Header");
    tab.params = new_key_value_table("Add Param");
    tab.multipart_rows = {MultipartRow{"", "", 0, MultipartKind::Text}};
    tab.next_multipart_id = 1;
    tab.form_rows = {KeyValueRow{}};
    tab.next_form_id = 1;
    tab.request_config = request_config_default();
    return tab;
}

void remove_row_by_id(std::vector<MultipartRow>& rows, std::uint64_t id) {
    std::erase_if(rows, [id](const MultipartRow& row) { return row.id == id; });
}

void remove_row_by_id(std::vector<KeyValueRow>& rows, std::uint64_t id) {
    std::erase_if(rows, [id](const KeyValueRow& row) { return row.id == id; });
}

}  // namespace brimlet
