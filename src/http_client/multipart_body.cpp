/*
 * Assembles a multipart/form-data body as an upload stream that mixes generated text, borrowed
 * field texts and files. Delimiters and part headers gather in a string that is handed to the
 * stream just before each part's content, which keeps the pieces in sending order. The content
 * type returned with the stream names the same boundary as the delimiters.
 */
#include "http_client/multipart_body.hpp"

#include <random>
#include <utility>

#include <fmt/format.h>
#include <openssl/rand.h>

#include "http_client/media_types.hpp"
#include "util/overloaded.hpp"
#include "util/utf8.hpp"

namespace brimlet::http {

namespace {

// Sixteen random bytes as hex in four groups of eight digits joined by hyphens, 35 characters in
// all. The contents are not searched for the boundary; its randomness is what keeps the two apart.
// When OpenSSL's generator fails, the bytes come from std::random_device.
std::string fresh_boundary() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device device;
        for (auto& b : bytes) b = static_cast<unsigned char>(device());
    }
    std::string hex;
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        if (i > 0 && i % 4 == 0) hex += '-';
        hex += fmt::format("{:02x}", bytes[i]);
    }
    return hex;
}

// Quoted-string content of Content-Disposition: quotes and line breaks are percent-encoded as HTML forms do,
// so a name can never end the header or start another.
std::string disposition_value(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A percent sign stays as it is, so a"b and a%22b both come out as a%22b.
    for (char c : text) {
        switch (c) {
            case '"': out += "%22"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            default: out += c;
        }
    }
    return out;
}

// A given type goes into a header line of the part: a line break in it could only end that line early.
std::string header_line_value(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

}  // namespace

std::string multipart_file_name(std::string_view path) {
    // Components as the path holds them: empty and "." components vanish, a final ".." has no name.
    std::string_view last;
    bool have_last = false;
    std::size_t start = 0;
    // The bound includes path.size() so that the empty component after a final slash is visited
    // too; start then becomes size + 1 and the loop ends. "dir/a.txt/" gives "a.txt", while
    // "dir/.." and "" give "file".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view component = path.substr(start, end - start);
        if (!component.empty() && component != ".") {
            last = component;
            have_last = true;
        }
        start = end + 1;
    }
    if (!have_last || last == ".." || !is_valid_utf8(last)) return "file";
    return std::string(last);
}

std::string multipart_file_type(const multipart_value::File& file) {
    if (file.content_type) return *file.content_type;
    // A given file name decides over the path: path "/tmp/x.bin" sent as "x.png" is labelled
    // image/png.
    return media_type_for_file_name(file.filename ? *file.filename : multipart_file_name(file.path));
}

Result<MultipartBody> build_multipart_body(const std::vector<MultipartField>& fields) {
    const std::string boundary = fresh_boundary();
    UploadStream body;
    std::string text;  // written since the last file
    for (const auto& field : fields) {
        text += fmt::format("--{}\r\n", boundary);
        auto failure = std::visit(
            overloaded{
                [&](const multipart_value::Text& value) -> std::optional<AppError> {
                    text += fmt::format("Content-Disposition: form-data; name=\"{}\"\r\n\r\n",
                                        disposition_value(field.name));
                    // exchange leaves the string empty, so the line break that ends this part and
                    // the next delimiter start a new piece.
                    body.add_text(std::exchange(text, {}));
                    body.add_borrowed_text(value.text);
                    return std::nullopt;
                },
                [&](const multipart_value::File& file) -> std::optional<AppError> {
                    std::string file_name = file.filename ? *file.filename : multipart_file_name(file.path);
                    text += fmt::format("Content-Disposition: form-data; name=\"{}\"; filename=\"{}\"\r\n",
                                        disposition_value(field.name), disposition_value(file_name));
                    text += fmt::format("Content-Type: {}\r\n\r\n", header_line_value(multipart_file_type(file)));
                    body.add_text(std::exchange(text, {}));
                    // An error leaves the loop through the visit result and drops the whole body,
                    // including the parts added before.
                    if (auto added = body.add_file(file.path); !added) return added.error();
                    return std::nullopt;
                },
            },
            field.value);
        if (failure) return fail(std::move(*failure));
        // This line break belongs to the delimiter that follows, not to the content of the part.
        text += "\r\n";
    }
    // Closes the body with the final delimiter; with no fields it is the whole body.
    text += fmt::format("--{}--\r\n", boundary);
    body.add_text(std::move(text));
    return MultipartBody{fmt::format("multipart/form-data; boundary={}", boundary), std::move(body)};
}

}  // namespace brimlet::http
