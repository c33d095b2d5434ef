#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/views/common/key_value_table.hpp"
#include "ui/views/common/text_editor.hpp"
#include "ui/views/http_request_view/http_request_types.hpp"
#include "ui/views/http_request_view/body_message.hpp"

namespace brimlet {

// The body of a request as edited: the body of the chosen mode is the one sent.
struct RequestBody {
    BodyMode body_mode = BodyMode::Text;
    RawBodyType raw_body_type = RawBodyType::Json;
    TextEditorContent body_editor;
    std::vector<MultipartRow> multipart_rows;
    std::uint64_t next_multipart_id = 0;
    std::vector<KeyValueRow> form_rows;  // secret stays off
    std::uint64_t next_form_id = 0;
    std::string binary_file;  // the path of the Binary body
    bool operator==(const RequestBody&) const = default;
};

// A text body in JSON, one empty multipart row and one empty form row (ids 0, next ids 1).
RequestBody new_request_body();

void request_body_update(RequestBody& body, BodyMessage message);

// Removes every row whose id equals `id`, keeping the order of the others.
void remove_row_by_id(std::vector<MultipartRow>& rows, std::uint64_t id);
void remove_row_by_id(std::vector<KeyValueRow>& rows, std::uint64_t id);

}  // namespace brimlet
