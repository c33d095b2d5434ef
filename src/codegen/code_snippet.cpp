#include "codegen/code_snippet.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <optional>
#include <vector>

#include <fmt/format.h>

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

std::string upper(std::string text) {
    for (char& c : text) c = ascii_upper(c);
    return text;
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
        // The body's own bytes, JSON too: requests would write a JSON value again in its own way.
        lines.push_back("data = " + python_bytes_or_string(*request.body));
        arguments.push_back("data=data");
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
    const bool reads_files = request.body_file || (form && std::any_of(request.multipart_fields.begin(),
                                                                       request.multipart_fields.end(), [](const auto& f) {
                                                     return std::holds_alternative<multipart_value::File>(f.value);
                                                 }));
    if (reads_files) {
        lines.push_back("const { readFileSync } = require(\"node:fs\");");
        lines.push_back("");
    }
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
                        // The file's bytes, under the name (and the type, when given) the program gives the part.
                        std::string type =
                            file.content_type ? ", { type: " + javascript_string_literal(*file.content_type) + " }" : "";
                        return fmt::format("formData.append({}, new Blob([readFileSync({})]{}), {});",
                                           javascript_string_literal(field.name), javascript_string_literal(file.path),
                                           type, javascript_string_literal(sent_file_name(file)));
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
        options.push_back("    body: readFileSync(" + javascript_string_literal(*request.body_file) + ")");
    } else if (request.body) {
        // The body's own bytes, JSON too: JSON.stringify would write a value again in its own way.
        options.push_back("    body: " + javascript_string_literal(*request.body));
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
            // The body's own bytes, JSON too: serde_json would write a value again in its own way.
            lines.push_back("        .body(" + rust_string_literal(*request.body) + ")");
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
