#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.hpp"
#include "import/curl_form.hpp"
#include "import/shell_words.hpp"

namespace brimlet {

// How one multipart field is sent; `form_parts[i]` belongs to `form_fields[i]`.
struct CurlFormPart {
    CurlFormKind kind = CurlFormKind::Text;
    std::optional<std::string> content_type;
    std::optional<std::string> filename;
    bool operator==(const CurlFormPart&) const = default;
};

// A body whose bytes are read from a file when the request is sent (-T, or data given as "@file").
struct CurlBodyFile {
    std::string path;
    bool strip_line_breaks = false;  // -d and --data-ascii drop CR and LF from the file's bytes
    bool operator==(const CurlBodyFile&) const = default;
};

// What a pasted curl command line describes: the request curl would send.
struct CurlCommand {
    std::string method;
    std::string url;  // with the scheme curl assumes (http://) when it had none, and -G data in its query
    // Every header curl sends that the command decides: -H, and those that options imply (the data's
    // Content-Type, -A, -e, -b, --oauth2-bearer, --json, --compressed) unless -H names them.
    std::vector<std::pair<std::string, std::string>> headers;
    // Text fields as (name, text); file fields as (name, "@" + path); texts read from a file as (name, "<" + path).
    // `form_parts` tells which: a text may itself start with "@" or "<" (--form-string).
    std::vector<std::pair<std::string, std::string>> form_fields;
    std::optional<std::string> body;
    std::optional<std::string> user;
    std::optional<std::string> password;
    bool insecure = false;
    bool method_set = false;  // the method was given with -X
    std::vector<CurlFormPart> form_parts;
    std::optional<CurlBodyFile> body_file;
    // Headers that "-H 'Name:'" keeps the sender from adding on its own (curl's User-Agent, Accept, ...).
    std::vector<std::string> removed_headers;
    bool digest = false;  // --digest: the credentials answer a Digest challenge
    bool operator==(const CurlCommand&) const = default;
};

// Fails only when no URL is found.
Result<CurlCommand> parse_curl_command(std::string_view text);

bool is_not_accept_encoding(std::string_view header_name);

}  // namespace brimlet
