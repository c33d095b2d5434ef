#pragma once

#include <string>
#include <variant>

#include "ui/views/common/key_value_table.hpp"

namespace brimlet {

// The request document's own messages: method, URL and the header and parameter tables.
namespace document_msg {
// A URL text, or a pasted curl command line, which then becomes the request.
struct UrlChanged {
    std::string text;
    bool operator==(const UrlChanged&) const = default;
};
struct MethodSelected {
    std::string text;
    bool operator==(const MethodSelected&) const = default;
};
struct HeadersTable {
    KeyValueMessage message;
    bool operator==(const HeadersTable&) const = default;
};
// The parameter rows decide the query of an absolute URL, which the URL text then shows.
struct ParamsTable {
    KeyValueMessage message;
    bool operator==(const ParamsTable&) const = default;
};
}  // namespace document_msg

using DocumentMessage = std::variant<document_msg::UrlChanged, document_msg::MethodSelected,
                                     document_msg::HeadersTable, document_msg::ParamsTable>;

}  // namespace brimlet
