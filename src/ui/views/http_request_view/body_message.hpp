/*
 * Defines the edits to a request body as small value types, joined in one variant so that a
 * handler can take them all through a single parameter. Each carries just what its edit needs: a
 * new text, a choice, a row id or a picked path. They compare by value and hold no reference to
 * the body, so a message stays valid while rows are added or removed.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "ui/views/common/text_editor.hpp"
#include "ui/views/http_request_view/http_request_types.hpp"

namespace brimlet {

// Rows are addressed by id, never by position.
namespace body_msg {
struct BodyEditorAction {
    EditorAction action;
    bool operator==(const BodyEditorAction&) const = default;
};
struct RawBodyTypeSelected {
    RawBodyType type = RawBodyType::Json;
    bool operator==(const RawBodyTypeSelected&) const = default;
};
struct BodyModeSelected {
    BodyMode mode = BodyMode::Text;
    bool operator==(const BodyModeSelected&) const = default;
};
// An id of 0 is a real row, not a mark for none: imported rows are numbered from 0. Multipart and
// form rows count their ids separately, so the same id can occur in both tables and the message
// type tells which is meant.
struct MultipartNameChanged {
    std::uint64_t id = 0;
    std::string text;
    bool operator==(const MultipartNameChanged&) const = default;
};
struct MultipartValueChanged {
    std::uint64_t id = 0;
    std::string text;
    bool operator==(const MultipartValueChanged&) const = default;
};
// Back to Text empties the value (a file path is no text).
struct MultipartKindSelected {
    std::uint64_t id = 0;
    MultipartKind kind = MultipartKind::Text;
    bool operator==(const MultipartKindSelected&) const = default;
};
// Carries no id, since the row does not exist until the message is handled.
struct AddMultipartField {
    bool operator==(const AddMultipartField&) const = default;
};
struct RemoveMultipartField {
    std::uint64_t id = 0;
    bool operator==(const RemoveMultipartField&) const = default;
};
// None when the dialog was cancelled.
struct MultipartFilePicked {
    // The id of the row the file was picked for, as rows may have changed while the dialog was
    // open.
    std::uint64_t id = 0;
    std::optional<std::string> path;
    bool operator==(const MultipartFilePicked&) const = default;
};
struct FormKeyChanged {
    std::uint64_t id = 0;
    std::string text;
    bool operator==(const FormKeyChanged&) const = default;
};
struct FormValueChanged {
    std::uint64_t id = 0;
    std::string text;
    bool operator==(const FormValueChanged&) const = default;
};
struct AddFormField {
    bool operator==(const AddFormField&) const = default;
};
struct RemoveFormField {
    std::uint64_t id = 0;
    bool operator==(const RemoveFormField&) const = default;
};
// Carries plain text, which may be empty, whereas a picked file can also be absent.
struct BinaryFileChanged {
    std::string text;
    bool operator==(const BinaryFileChanged&) const = default;
};
// None when the dialog was cancelled.
struct BinaryFilePicked {
    std::optional<std::string> path;
    bool operator==(const BinaryFilePicked&) const = default;
};
}  // namespace body_msg

using BodyMessage =
    std::variant<body_msg::BodyEditorAction, body_msg::RawBodyTypeSelected, body_msg::BodyModeSelected,
                 body_msg::MultipartNameChanged, body_msg::MultipartValueChanged,
                 body_msg::MultipartKindSelected, body_msg::AddMultipartField,
                 body_msg::RemoveMultipartField, body_msg::MultipartFilePicked, body_msg::FormKeyChanged,
                 body_msg::FormValueChanged, body_msg::AddFormField, body_msg::RemoveFormField,
                 body_msg::BinaryFileChanged, body_msg::BinaryFilePicked>;

}  // namespace brimlet
