#include "codegen/code_snippet.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "codegen/json_inline.hpp"
#include "codegen/string_literals.hpp"
#include "http_client/multipart_body.hpp"
#include "http_client/url_tools.hpp"
#include "util/ascii.hpp"
#include "util/overloaded.hpp"
#include "util/url_encoding.hpp"
#include "util/utf8.hpp"

namespace brimlet {

std::string snippet_language_label(SnippetLanguage language) {
    static constexpr std::array<const char*, 4> labels = {"cURL", "Python", "JavaScript", "Rust"};
    return labels.at(static_cast<std::size_t>(language));
}

namespace {

using Lines = std::vector<std::string>;

std::string join(const Lines& lines, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += separator;
        out += lines[i];
    }
    return out;
}

bool looks_like_json(std::string_view body) {
    std::string_view trimmed = trim_unicode_space(body);
    if (trimmed.empty()) return false;
    return (trimmed.front() == '{' && trimmed.back() == '}') || (trimmed.front() == '[' && trimmed.back() == ']');
}

// A body is inlined as a literal only when it really is JSON; anything else goes in as an escaped string,
// so a body that merely looks like JSON can never become code.
std::optional<nlohmann::ordered_json> json_body(std::string_view body) {
    if (!looks_like_json(body)) return std::nullopt;
    auto value = nlohmann::ordered_json::parse(body, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// True when the text holds a JavaScript line terminator.
bool ends_a_line_comment(std::string_view text) {
    return text.find_first_of("\n\r") != std::string_view::npos ||
           text.find("\u2028") != std::string_view::npos || text.find("\u2029") != std::string_view::npos;
}

enum class LiteralDialect { Python, Rust };

// True when a JSON text, written as it is, reads as the same value in the language. Python has no true, false
// or null, reads the escapes of "/" and "u" otherwise, and a line break before the value would end the assignment;
// a string in Rust's json! macro reads only the escapes of '"', '\\', 'n', 'r' and 't' alike.
bool json_reads_alike(std::string_view json, LiteralDialect dialect) {
    std::size_t start = json.find_first_not_of(" \t\n\r");
    if (start == std::string_view::npos) return false;
    if (dialect == LiteralDialect::Python && json.substr(0, start).find_first_of("\n\r") != std::string_view::npos) {
        return false;
    }
    std::string_view same_escapes = dialect == LiteralDialect::Python ? "\"\\bfnrt" : "\"\\nrt";
    bool in_string = false;
    for (std::size_t i = start; i < json.size(); ++i) {
        char c = json[i];
        if (in_string) {
            if (c == '"') {
                in_string = false;
            } else if (c == '\\') {
                if (i + 1 >= json.size() || same_escapes.find(json[i + 1]) == std::string_view::npos) return false;
                ++i;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (dialect == LiteralDialect::Python && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) &&
                   c != 'e' && c != 'E') {
            return false;
        }
    }
    return true;
}

std::string lower(std::string text) { return ascii_to_lower(text); }

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool has_header(const HeaderList& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return ascii_iequals(h.first, name); });
}

// True when two headers share a name (in any case): a name-to-value map would keep only one of them.
bool repeats_a_header_name(const HeaderList& headers) {
    std::set<std::string> names;
    for (const auto& header : headers) {
        if (!names.insert(ascii_to_lower(header.first)).second) return true;
    }
    return false;
}

// The URL as the request sends it: percent-encoded where the sender encodes. A URL with placeholders, or
// one the sender would refuse, stays as typed.
std::string sent_url(const std::string& url) {
    if (url.find("{{") != std::string::npos) return url;
    auto sendable = http::sendable_url(url);
    return sendable ? *sendable : url;
}

// The file name the sender gives a multipart file.
std::string sent_file_name(const multipart_value::File& file) {
    return file.filename ? *file.filename : http::multipart_file_name(file.path);
}

// A JSON body that is written as code: it looks like JSON and reads back as the same value in the language.
std::optional<nlohmann::ordered_json> inlined_json(std::string_view body, JsonCodeTarget target) {
    if (!json_inlines_exactly(body, target)) return std::nullopt;
    return json_body(body);
}

std::string upper(std::string text) {
    for (char& c : text) c = ascii_upper(c);
    return text;
}

// Writes a JSON value as a literal of Python or Rust (serde_json's json! macro), with strings escaped
// for that language.
std::string json_literal(const nlohmann::ordered_json& value, LiteralDialect dialect) {
    auto string_literal = dialect == LiteralDialect::Python ? python_string_literal : rust_string_literal;
    switch (value.type()) {
        case nlohmann::json::value_t::object: {
            std::string out = "{";
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ", ";
                first = false;
                out += string_literal(key) + ": " + json_literal(member, dialect);
            }
            return out + "}";
        }
        case nlohmann::json::value_t::array: {
            std::string out = "[";
            bool first = true;
            for (const auto& element : value) {
                if (!first) out += ", ";
                first = false;
                out += json_literal(element, dialect);
            }
            return out + "]";
        }
        case nlohmann::json::value_t::string: return string_literal(value.get_ref<const std::string&>());
        case nlohmann::json::value_t::boolean:
            if (dialect == LiteralDialect::Python) return value.get<bool>() ? "True" : "False";
            return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::null: return dialect == LiteralDialect::Python ? "None" : "null";
        default: return value.dump();  // numbers
    }
}

// A word of curl's -F syntax in double quotes: \ and " escaped, so ";", "," and "@" stay plain text.
std::string form_quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The Content-Disposition the sender writes for a multipart name, as a -F "headers=" parameter: curl takes
// the name only up to its first "=", so a name holding one is given this way.
std::string form_disposition_parameter(std::string_view name, std::optional<std::string_view> file_name) {
    auto escaped = [](std::string_view text) {
        std::string out;
        for (char c : text) {
            if (c == '"') out += "%22";
            else if (c == '\r') out += "%0D";
            else if (c == '\n') out += "%0A";
            else out += c;
        }
        return out;
    };
    std::string header = "Content-Disposition: form-data; name=\"" + escaped(name) + "\"";
    if (file_name) header += "; filename=\"" + escaped(*file_name) + "\"";
    return ";headers=" + form_quoted(header);
}

// A file path or type in -F: unquoted when curl reads it back as it is.
std::string form_word(std::string_view path) {
    bool plain = !path.empty() && path.find_first_of(";,\"\\") == std::string_view::npos &&
                 path.front() != ' ' && path.front() != '\t' && path.back() != ' ' && path.back() != '\t';
    return plain ? std::string(path) : form_quoted(path);
}

std::string curl_multipart_line(const MultipartField& field) {
    bool name_has_equals = field.name.find('=') != std::string::npos;
    return std::visit(
        overloaded{
            [&](const multipart_value::Text& text) {
                // --form-string: a text starting with "@" or "<" is sent as written.
                if (!name_has_equals) return "--form-string " + shell_quote(field.name + "=" + text.text);
                return "-F " + shell_quote("=" + form_quoted(text.text) + form_disposition_parameter(field.name, std::nullopt));
            },
            [&](const multipart_value::File& file) {
                std::string file_name = sent_file_name(file);
                std::string path = file.path;
                std::string curl_name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
                std::string value = "=@" + form_word(path);
                if (name_has_equals) {
                    if (file.content_type) value += ";type=" + form_word(*file.content_type);
                    value += form_disposition_parameter(field.name, file_name);
                    return "-F " + shell_quote(value);
                }
                if (file_name != curl_name) value += ";filename=" + form_quoted(file_name);
                if (file.content_type) value += ";type=" + form_word(*file.content_type);
                return "-F " + shell_quote(field.name + value);
            },
        },
        field.value);
}

std::string curl_snippet(const HttpRequest& request) {
    Lines lines{"curl"};
    std::string method = http_method_to_string(request.method);
    bool sends_content = request.body || request.body_file || !request.multipart_fields.empty();
    if (request.method.kind == HttpMethodKind::HEAD && !sends_content) {
        lines.push_back("--head");  // -X HEAD would wait for a body that never comes
    } else if (request.method.kind != HttpMethodKind::GET || sends_content) {
        // A body makes curl send POST unless the method is named.
        lines.push_back("-X " + shell_word(method));
    }
    for (const auto& [name, value] : request.headers) {
        // "Name;" is how curl sends a header with an empty value; "Name:" would remove it.
        lines.push_back("-H " + shell_quote(value.empty() ? name + ";" : name + ": " + value));
    }
    if (request.body_file || request.body) {
        // curl would add a form Content-Type that the request does not have.
        if (!has_header(request.headers, "content-type")) lines.push_back("-H 'Content-Type:'");
    }
    if (request.body_file) {
        // The file's bytes as they are.
        lines.push_back("--data-binary " + shell_quote("@" + *request.body_file));
    } else if (request.body) {
        // --data-raw: a body starting with "@" is sent as written, never read from a file.
        lines.push_back("--data-raw " + shell_quote(*request.body));
    }
    if (!request.body_file) {
        for (const auto& field : request.multipart_fields) lines.push_back(curl_multipart_line(field));
    }
    std::string url = sent_url(request.url);
    // Without --globoff curl reads [] and {} as patterns of several URLs.
    if (url.find_first_of("[]{}") != std::string::npos) lines.push_back("--globoff");
    // --url: a URL starting with "-" is not read as an option.
    lines.push_back("--url " + shell_quote(url));
    return join(lines, " \\\n  ");
}

// A Python text: bytes of UTF-8 when it holds more than ASCII, which http.client would otherwise send as
// Latin-1 or refuse.
std::string python_bytes_or_string(std::string_view text) {
    return is_ascii(text) ? python_string_literal(text) : python_string_literal(text) + ".encode()";
}

std::string python_requests_function(const HttpRequest& request) {
    std::string method = lower(http_method_to_string(request.method));
    if (method == "get" || method == "post" || method == "put" || method == "delete" || method == "patch" ||
        method == "head" || method == "options") {
        return method;
    }
    return {};
}

std::string python_snippet(const HttpRequest& request) {
    Lines lines{"import requests"};
    bool repeated = repeats_a_header_name(request.headers);
    if (repeated) lines.push_back("from urllib3._collections import HTTPHeaderDict");
    lines.push_back("");
    Lines arguments;
    if (repeated) {
        // A dict holds one value per name; an HTTPHeaderDict holds and sends every one.
        lines.push_back("headers = HTTPHeaderDict()");
        for (const auto& [name, value] : request.headers) {
            lines.push_back(fmt::format("headers.add({}, {})", python_string_literal(name), python_bytes_or_string(value)));
        }
        lines.push_back("");
    } else if (!request.headers.empty()) {
        lines.push_back("headers = {");
        for (const auto& [name, value] : request.headers) {
            lines.push_back(fmt::format("    {}: {},", python_string_literal(name), python_bytes_or_string(value)));
        }
        lines.push_back("}");
        lines.push_back("");
        arguments.push_back("headers=headers");
    }
    if (request.body_file) {
        lines.push_back("data = open(" + python_string_literal(*request.body_file) + ", \"rb\")");
        arguments.push_back("data=data");
        lines.push_back("");
    } else if (request.body) {
        if (auto json = inlined_json(*request.body, JsonCodeTarget::Python)) {
            // Written as it is when Python reads it as the same value, else rebuilt as a Python literal.
            bool as_written = json_reads_alike(*request.body, LiteralDialect::Python);
            lines.push_back("json_data = " + (as_written ? *request.body : json_literal(*json, LiteralDialect::Python)));
            arguments.push_back("json=json_data");
        } else {
            lines.push_back("data = " + python_bytes_or_string(*request.body));
            arguments.push_back("data=data");
        }
        lines.push_back("");
    }
    if (!request.multipart_fields.empty() && !request.body_file) {
        lines.push_back("files = {");
        for (const auto& field : request.multipart_fields) {
            if (field.name.empty()) continue;
            lines.push_back(std::visit(
                overloaded{
                    [&](const multipart_value::Text& text) {
                        return fmt::format("    {}: (None, {}),", python_string_literal(field.name),
                                           python_string_literal(text.text));
                    },
                    [&](const multipart_value::File& file) {
                        // requests names the file after the path's last part; any other name is given.
                        std::string file_name = sent_file_name(file);
                        if (file.content_type) {
                            return fmt::format("    {}: ({}, open({}, \"rb\"), {}),", python_string_literal(field.name),
                                               python_string_literal(file_name), python_string_literal(file.path),
                                               python_string_literal(*file.content_type));
                        }
                        if (file_name == file.path.substr(file.path.rfind('/') + 1)) {
                            return fmt::format("    {}: open({}, \"rb\"),", python_string_literal(field.name),
                                               python_string_literal(file.path));
                        }
                        return fmt::format("    {}: ({}, open({}, \"rb\")),", python_string_literal(field.name),
                                           python_string_literal(file_name), python_string_literal(file.path));
                    },
                },
                field.value));
        }
        lines.push_back("}");
        lines.push_back("");
        arguments.push_back("files=files");
    }
    std::string url = python_string_literal(sent_url(request.url));
    std::string method_text = python_string_literal(upper(http_method_to_string(request.method)));
    std::string call_arguments = arguments.empty() ? "" : ", " + join(arguments, ", ");
    if (repeated) {
        lines.push_back(fmt::format("request = requests.Request({}, {}{}).prepare()", method_text, url, call_arguments));
        lines.push_back("for name, value in request.headers.items():");
        lines.push_back("    if name not in headers:");
        lines.push_back("        headers.add(name, value)");
        lines.push_back("request.headers = headers");
        lines.push_back("response = requests.Session().send(request)");
    } else if (std::string function = python_requests_function(request); !function.empty()) {
        lines.push_back(fmt::format("response = requests.{}({}{})", function, url, call_arguments));
    } else {
        // requests has no function for other methods; request() sends any method text.
        lines.push_back(fmt::format("response = requests.request({}, {}{})", method_text, url, call_arguments));
    }
    lines.push_back("");
    lines.push_back("print(response.status_code)");
    lines.push_back("print(response.text)");
    return join(lines, "\n");
}

// A header value for fetch, whose values are strings of bytes: beyond ASCII the text goes through utf8().
std::string javascript_header_value(std::string_view value) {
    return is_ascii(value) ? javascript_string_literal(value) : "utf8(" + javascript_string_literal(value) + ")";
}

std::string javascript_snippet(const HttpRequest& request) {
    Lines lines;
    bool needs_utf8 = std::any_of(request.headers.begin(), request.headers.end(),
                                  [](const auto& h) { return !is_ascii(h.second); });
    if (needs_utf8) {
        lines.push_back("// Header values are sent as bytes: each character of the result is one byte of the UTF-8 text.");
        lines.push_back("const utf8 = (text) => String.fromCharCode(...new TextEncoder().encode(text));");
        lines.push_back("");
    }
    const bool form = !request.multipart_fields.empty() && !request.body_file;
    if (form) {
        lines.push_back("const formData = new FormData();");
        bool breaks_lines = std::any_of(request.multipart_fields.begin(), request.multipart_fields.end(), [](const auto& f) {
            const auto* text = std::get_if<multipart_value::Text>(&f.value);
            return text != nullptr && text->text.find_first_of("\r\n") != std::string::npos;
        });
        if (breaks_lines) lines.push_back("// FormData sends each line break of a text value as CR LF.");
        for (const auto& field : request.multipart_fields) {
            lines.push_back(std::visit(
                overloaded{
                    [&](const multipart_value::Text& text) {
                        return fmt::format("formData.append({}, {});", javascript_string_literal(field.name),
                                           javascript_string_literal(text.text));
                    },
                    [&](const multipart_value::File& file) {
                        // The path sits in a comment, which only a line break can end early.
                        std::string path = ends_a_line_comment(file.path) ? javascript_string_literal(file.path)
                                                                           : utf8_lossy(file.path);
                        // A name of its own replaces the picked file's name.
                        std::string file_name = file.filename ? ", " + javascript_string_literal(*file.filename) : "";
                        return fmt::format("formData.append({}, fileInput.files[0]{}); // {}",
                                           javascript_string_literal(field.name), file_name, path);
                    },
                },
                field.value));
        }
        lines.push_back("");
    }
    lines.push_back(fmt::format("fetch({}, {{", javascript_string_literal(sent_url(request.url))));
    Lines options{fmt::format("    method: {}", javascript_string_literal(upper(http_method_to_string(request.method))))};
    if (!request.headers.empty()) {
        Lines header_lines;
        if (repeats_a_header_name(request.headers)) {
            // Pairs, so a repeated name keeps every value (fetch sends them joined by ", ").
            header_lines.push_back("    headers: [");
            for (const auto& [name, value] : request.headers) {
                header_lines.push_back(fmt::format("            [{}, {}],", javascript_string_literal(name),
                                                   javascript_header_value(value)));
            }
            header_lines.push_back("    ]");
        } else {
            header_lines.push_back("    headers: {");
            for (const auto& [name, value] : request.headers) {
                header_lines.push_back(fmt::format("            {}: {},", javascript_string_literal(name),
                                                   javascript_header_value(value)));
            }
            header_lines.push_back("    }");
        }
        options.push_back(join(header_lines, "\n"));
    }
    bool body_not_allowed = request.method.kind == HttpMethodKind::GET || request.method.kind == HttpMethodKind::HEAD;
    if ((request.body || request.body_file || form) && body_not_allowed) {
        options.push_back("    // fetch cannot send a body with a GET or HEAD request: this request's body is left out");
    } else if (request.body_file) {
        // The path sits in a comment, which only a line break can end early.
        std::string path = ends_a_line_comment(*request.body_file) ? javascript_string_literal(*request.body_file)
                                                                    : utf8_lossy(*request.body_file);
        options.push_back("    // " + path + "\n    body: fileInput.files[0]");
    } else if (request.body) {
        if (looks_like_json(*request.body) && json_inlines_exactly(*request.body, JsonCodeTarget::JavaScript)) {
            // Valid JSON is a valid JavaScript expression as written.
            options.push_back("    body: JSON.stringify(" + *request.body + ")");
        } else {
            options.push_back("    body: " + javascript_string_literal(*request.body));
        }
    }
    if (form && !body_not_allowed) options.push_back("    body: formData");
    std::string last = join(options, ",\n");
    lines.push_back(last);
    lines.push_back("})");
    lines.push_back("  .then(response => response.text())");
    lines.push_back("  .then(data => console.log(data))");
    lines.push_back("  .catch(error => console.error(error));");
    return join(lines, "\n");
}

std::string rust_header_value(std::string_view value) {
    // HeaderValue::from_str takes visible ASCII only; the bytes of any other text go in as they are.
    if (is_ascii(value)) return rust_string_literal(value);
    return "reqwest::header::HeaderValue::from_bytes(" + rust_string_literal(value) + ".as_bytes())?";
}

std::string rust_snippet(const HttpRequest& request) {
    Lines lines{"use reqwest;", "", "#[tokio::main]", "async fn main() -> Result<(), Box<dyn std::error::Error>> {"};
    bool multipart = !request.multipart_fields.empty() && !request.body_file;
    if (request.method.kind == HttpMethodKind::GET && request.headers.empty() && !request.body && !request.body_file &&
        !multipart) {
        lines.push_back(fmt::format("    let resp = reqwest::get({}).await?;", rust_string_literal(sent_url(request.url))));
    } else {
        if (multipart) {
            lines.push_back("    // Needs reqwest's \"multipart\" feature.");
            lines.push_back("    let form = reqwest::multipart::Form::new()");
            for (const auto& field : request.multipart_fields) {
                lines.push_back(std::visit(
                    overloaded{
                        [&](const multipart_value::Text& text) {
                            return fmt::format("        .text({}, {})", rust_string_literal(field.name),
                                               rust_string_literal(text.text));
                        },
                        [&](const multipart_value::File& file) {
                            std::string type = file.content_type
                                                   ? ".mime_str(" + rust_string_literal(*file.content_type) + ")?"
                                                   : "";
                            return fmt::format(
                                "        .part({}, reqwest::multipart::Part::bytes(std::fs::read({})?).file_name({}){})",
                                rust_string_literal(field.name), rust_string_literal(file.path),
                                rust_string_literal(sent_file_name(file)), type);
                        },
                    },
                    field.value));
            }
            lines.back() += ";";
        }
        lines.push_back("    let client = reqwest::Client::new();");
        std::string url = rust_string_literal(sent_url(request.url));
        std::string method = lower(http_method_to_string(request.method));
        if (method == "get" || method == "post" || method == "put" || method == "delete" || method == "patch" ||
            method == "head") {
            lines.push_back(fmt::format("    let resp = client.{}({})", method, url));
        } else {
            // The client has no method of that name; request() sends any method text.
            lines.push_back(fmt::format("    let resp = client.request(reqwest::Method::from_bytes({}.as_bytes())?, {})",
                                        rust_string_literal(upper(http_method_to_string(request.method))), url));
        }
        for (const auto& [name, value] : request.headers) {
            lines.push_back(fmt::format("        .header({}, {})", rust_string_literal(name), rust_header_value(value)));
        }
        if (request.body_file) {
            lines.push_back("        .body(std::fs::read(" + rust_string_literal(*request.body_file) + ")?)");
        } else if (request.body) {
            if (auto json = inlined_json(*request.body, JsonCodeTarget::Rust)) {
                bool as_written = json_reads_alike(*request.body, LiteralDialect::Rust);
                lines.push_back("        .json(&serde_json::json!(" +
                                (as_written ? *request.body : json_literal(*json, LiteralDialect::Rust)) + "))");
            } else {
                lines.push_back("        .body(" + rust_string_literal(*request.body) + ")");
            }
        }
        if (multipart) lines.push_back("        .multipart(form)");
        lines.push_back("        .send()");
        lines.push_back("        .await?;");
    }
    lines.push_back("");
    lines.push_back("    println!(\"Status: {}\", resp.status());");
    lines.push_back("    println!(\"Body: {}\", resp.text().await?);");
    lines.push_back("    Ok(())");
    lines.push_back("}");
    return join(lines, "\n");
}

}  // namespace

std::string generate_code_snippet(const HttpRequest& request, SnippetLanguage language) {
    switch (language) {
        case SnippetLanguage::Curl: return curl_snippet(request);
        case SnippetLanguage::Python: return python_snippet(request);
        case SnippetLanguage::JavaScript: return javascript_snippet(request);
        case SnippetLanguage::Rust: return rust_snippet(request);
    }
    return {};
}

}  // namespace brimlet
