#include "codegen/code_snippet.hpp"

#include <array>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "codegen/string_literals.hpp"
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

std::string curl_snippet(const HttpRequest& request) {
    Lines lines{"curl"};
    std::string method = http_method_to_string(request.method);
    if (request.method.kind != HttpMethodKind::GET) lines.push_back("-X " + shell_word(method));
    for (const auto& [name, value] : request.headers) lines.push_back("-H " + shell_quote(name + ": " + value));
    // --data-raw: a body starting with "@" is sent as written, never read from a file.
    if (request.body) lines.push_back("--data-raw " + shell_quote(*request.body));
    for (const auto& field : request.multipart_fields) {
        lines.push_back(std::visit(
            overloaded{
                // --form-string: a text starting with "@" or "<" is sent as written.
                [&](const multipart_value::Text& text) { return "--form-string " + shell_quote(field.name + "=" + text.text); },
                [&](const multipart_value::File& file) { return "-F " + shell_quote(field.name + "=@" + file.path); },
            },
            field.value));
    }
    lines.push_back(shell_quote(request.url));
    return join(lines, " \\\n  ");
}

std::string python_snippet(const HttpRequest& request) {
    Lines lines{"import requests", ""};
    Lines arguments;
    if (!request.headers.empty()) {
        lines.push_back("headers = {");
        for (const auto& [name, value] : request.headers) {
            lines.push_back(fmt::format("    {}: {},", python_string_literal(name), python_string_literal(value)));
        }
        lines.push_back("}");
        lines.push_back("");
        arguments.push_back("headers=headers");
    }
    if (request.body) {
        if (auto json = json_body(*request.body)) {
            // Written as it is when Python reads it as the same value, else rebuilt as a Python literal.
            bool as_written = json_reads_alike(*request.body, LiteralDialect::Python);
            lines.push_back("json_data = " + (as_written ? *request.body : json_literal(*json, LiteralDialect::Python)));
            arguments.push_back("json=json_data");
        } else {
            lines.push_back("data = " + python_string_literal(*request.body));
            arguments.push_back("data=data");
        }
        lines.push_back("");
    }
    if (!request.multipart_fields.empty()) {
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
                        return fmt::format("    {}: open({}, \"rb\"),", python_string_literal(field.name),
                                           python_string_literal(file.path));
                    },
                },
                field.value));
        }
        lines.push_back("}");
        lines.push_back("");
        arguments.push_back("files=files");
    }
    std::string method = lower(http_method_to_string(request.method));
    std::string call_arguments = arguments.empty() ? "" : ", " + join(arguments, ", ");
    if (method == "get" || method == "post" || method == "put" || method == "delete" || method == "patch" ||
        method == "head" || method == "options") {
        lines.push_back(fmt::format("response = requests.{}({}{})", method, python_string_literal(request.url), call_arguments));
    } else {
        // requests has no function for other methods; request() sends any method text.
        lines.push_back(fmt::format("response = requests.request({}, {}{})", python_string_literal(upper(http_method_to_string(request.method))),
                                    python_string_literal(request.url), call_arguments));
    }
    lines.push_back("");
    lines.push_back("print(response.status_code)");
    lines.push_back("print(response.text)");
    return join(lines, "\n");
}

std::string javascript_snippet(const HttpRequest& request) {
    Lines lines;
    if (!request.multipart_fields.empty()) {
        lines.push_back("const formData = new FormData();");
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
                        return fmt::format("formData.append({}, fileInput.files[0]); // {}",
                                           javascript_string_literal(field.name), path);
                    },
                },
                field.value));
        }
        lines.push_back("");
    }
    lines.push_back(fmt::format("fetch({}, {{", javascript_string_literal(request.url)));
    Lines options{fmt::format("    method: {}", javascript_string_literal(upper(http_method_to_string(request.method))))};
    if (!request.headers.empty()) {
        Lines header_lines{"    headers: {"};
        for (const auto& [name, value] : request.headers) {
            header_lines.push_back(fmt::format("            {}: {},", javascript_string_literal(name), javascript_string_literal(value)));
        }
        header_lines.push_back("    }");
        options.push_back(join(header_lines, "\n"));
    }
    if (request.body) {
        if (json_body(*request.body)) {
            // Valid JSON is a valid JavaScript expression as written.
            options.push_back("    body: JSON.stringify(" + *request.body + ")");
        } else {
            options.push_back("    body: " + javascript_string_literal(*request.body));
        }
    }
    if (!request.multipart_fields.empty()) options.push_back("    body: formData");
    lines.push_back(join(options, ",\n"));
    lines.push_back("})");
    lines.push_back("  .then(response => response.text())");
    lines.push_back("  .then(data => console.log(data))");
    lines.push_back("  .catch(error => console.error(error));");
    return join(lines, "\n");
}

std::string rust_snippet(const HttpRequest& request) {
    Lines lines{"use reqwest;", "", "#[tokio::main]", "async fn main() -> Result<(), Box<dyn std::error::Error>> {"};
    if (request.method.kind == HttpMethodKind::GET && request.headers.empty() && !request.body) {
        lines.push_back(fmt::format("    let resp = reqwest::get({}).await?;", rust_string_literal(request.url)));
    } else {
        lines.push_back("    let client = reqwest::Client::new();");
        std::string method = lower(http_method_to_string(request.method));
        if (method == "get" || method == "post" || method == "put" || method == "delete" || method == "patch" ||
            method == "head") {
            lines.push_back(fmt::format("    let resp = client.{}({})", method, rust_string_literal(request.url)));
        } else {
            // The client has no method of that name; request() sends any method text.
            lines.push_back(fmt::format("    let resp = client.request(reqwest::Method::from_bytes({}.as_bytes())?, {})",
                                        rust_string_literal(upper(http_method_to_string(request.method))),
                                        rust_string_literal(request.url)));
        }
        for (const auto& [name, value] : request.headers) {
            lines.push_back(fmt::format("        .header({}, {})", rust_string_literal(name), rust_string_literal(value)));
        }
        if (request.body) {
            if (auto json = json_body(*request.body)) {
                bool as_written = json_reads_alike(*request.body, LiteralDialect::Rust);
                lines.push_back("        .json(&serde_json::json!(" +
                                (as_written ? *request.body : json_literal(*json, LiteralDialect::Rust)) + "))");
            } else {
                lines.push_back("        .body(" + rust_string_literal(*request.body) + ")");
            }
        }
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
