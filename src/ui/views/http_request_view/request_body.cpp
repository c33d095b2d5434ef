/*
 * Applies edit messages to the body of a request. One visitor takes each message and changes the
 * body in place. Messages about a table row carry the row's id, found by a linear scan, so a
 * message for a row that is gone changes nothing. Each table has a counter for new ids that only
 * grows here, so a removed row's id is not given out again. Choosing a mode leaves the contents of
 * the other modes as they were.
 */
#include "ui/views/http_request_view/request_body.hpp"

#include <algorithm>
#include <utility>

#include "util/overloaded.hpp"

namespace brimlet {

namespace {

// The pointer goes into the vector and holds only until rows are added or removed. It is null when
// no row has the id.
template <class Row>
Row* find_row(std::vector<Row>& rows, std::uint64_t id) {
    auto found = std::find_if(rows.begin(), rows.end(), [id](const Row& row) { return row.id == id; });
    return found == rows.end() ? nullptr : &*found;
}

}  // namespace

RequestBody new_request_body() {
    RequestBody body;
    body.multipart_rows = {MultipartRow{"", "", 0, MultipartKind::Text}};
    body.next_multipart_id = 1;
    body.form_rows = {KeyValueRow{}};
    body.next_form_id = 1;
    return body;
}

void remove_row_by_id(std::vector<MultipartRow>& rows, std::uint64_t id) {
    std::erase_if(rows, [id](const MultipartRow& row) { return row.id == id; });
}

void remove_row_by_id(std::vector<KeyValueRow>& rows, std::uint64_t id) {
    std::erase_if(rows, [id](const KeyValueRow& row) { return row.id == id; });
}

void request_body_update(RequestBody& body, BodyMessage message) {
    // The message is visited as an lvalue, so the handlers get references into this function's own
    // copy and may move texts out of it.
    std::visit(
        overloaded{
            [&](body_msg::BodyEditorAction& msg) { apply_editor_action(body.body_editor, std::move(msg.action)); },
            [&](body_msg::RawBodyTypeSelected& msg) { body.raw_body_type = msg.type; },
            [&](body_msg::BodyModeSelected& msg) { body.body_mode = msg.mode; },
            [&](body_msg::MultipartNameChanged& msg) {
                if (auto* row = find_row(body.multipart_rows, msg.id)) row->name = std::move(msg.text);
            },
            [&](body_msg::MultipartValueChanged& msg) {
                if (auto* row = find_row(body.multipart_rows, msg.id)) row->value = std::move(msg.text);
            },
            [&](body_msg::MultipartKindSelected& msg) {
                auto* row = find_row(body.multipart_rows, msg.id);
                if (!row) return;
                row->kind = msg.kind;
                // Back to text, the file's path and content type no longer apply. Switching to
                // File keeps the value, which is then taken as the path.
                if (msg.kind == MultipartKind::Text) {
                    row->value.clear();
                    row->content_type.reset();
                }
            },
            [&](body_msg::AddMultipartField&) {
                body.multipart_rows.push_back({"", "", body.next_multipart_id, MultipartKind::Text});
                ++body.next_multipart_id;
            },
            [&](body_msg::RemoveMultipartField& msg) { remove_row_by_id(body.multipart_rows, msg.id); },
            [&](body_msg::MultipartFilePicked& msg) {
                // A message without a path keeps the value the row had.
                if (!msg.path) return;
                if (auto* row = find_row(body.multipart_rows, msg.id)) row->value = std::move(*msg.path);
            },
            [&](body_msg::FormKeyChanged& msg) {
                if (auto* row = find_row(body.form_rows, msg.id)) row->key = std::move(msg.text);
            },
            [&](body_msg::FormValueChanged& msg) {
                if (auto* row = find_row(body.form_rows, msg.id)) row->value = std::move(msg.text);
            },
            [&](body_msg::AddFormField&) {
                body.form_rows.push_back(KeyValueRow{"", "", body.next_form_id, false});
                ++body.next_form_id;
            },
            [&](body_msg::RemoveFormField& msg) { remove_row_by_id(body.form_rows, msg.id); },
            [&](body_msg::BinaryFileChanged& msg) { body.binary_file = std::move(msg.text); },
            [&](body_msg::BinaryFilePicked& msg) {
                if (msg.path) body.binary_file = std::move(*msg.path);
            },
        },
        message);
}

}  // namespace brimlet
