/*
 * Looks up headers by a linear scan and recognises credential names.
 */
#include "data/header_lookup.hpp"

#include "util/ascii.hpp"

namespace brimlet {

const std::string* find_header(const HeaderList& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        // The binding is a reference, so the pointer leads into the caller's list.
        if (ascii_iequals(key, name)) return &value;
    }
    return nullptr;
}

bool is_credential_header(std::string_view name) {
    return ascii_iequals(name, "Authorization") || ascii_iequals(name, "Proxy-Authorization") ||
           ascii_iequals(name, "Cookie");
}

}  // namespace brimlet
