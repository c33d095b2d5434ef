/*
 * Runs a script's steps against a received response, reading its status, headers and body and
 * writing variables, failures and log lines into the shared ScriptContext. Each action is
 * dispatched by its variant type. Variables are substituted at the moment an action runs, so an
 * action sees what earlier ones set or extracted, and the order of the list matters. A failed
 * assertion stops the run, while an extraction that finds nothing lets it go on. The path lookup
 * and the body excerpt are helpers usable on their own.
 */
#include "protocols/scripts/post_response.hpp"

#include <charconv>
#include <optional>

#include <fmt/format.h>

#include "data/header_lookup.hpp"
#include "json/json.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// Counted in bytes, not characters, so an excerpt of non-ASCII text shows fewer characters.
constexpr std::size_t excerpt_bytes = 100;

// A segment that indexes an array: one or more ASCII digits after at most one "+", within 64 unsigned bits.
std::optional<std::uint64_t> array_index(std::string_view segment) {
    // std::from_chars accepts no leading plus, so it is dropped first. "+3" gives 3, while "++3"
    // still has a plus left and is refused by the digit check.
    if (!segment.empty() && segment.front() == '+') segment.remove_prefix(1);
    if (segment.empty()) return std::nullopt;
    for (char c : segment) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t index = 0;
    auto [end, error] = std::from_chars(segment.data(), segment.data() + segment.size(), index);
    // A number too large for 64 bits, such as 18446744073709551616, ends up here as out of range.
    // The segment then counts as a member name instead of an index.
    if (error != std::errc() || end != segment.data() + segment.size()) return std::nullopt;
    return index;
}

// A JSON string as its text, anything else as compact JSON with object members sorted by name.
std::string extracted_text(const nlohmann::json& value) {
    // Returned without the quotes and escapes that dump would add, so an extracted string can go
    // straight into a header or URL.
    if (value.is_string()) return value.get<std::string>();
    // The replace handler substitutes invalid UTF-8 bytes, where the default strict handler would
    // throw. The indent of -1 gives the compact form.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string_view body_excerpt(std::string_view body) {
    if (body.size() <= excerpt_bytes) return body;
    // If a three-byte character occupies offsets 99 to 101, the cut moves back from 100 to 99 so
    // that the character is not split.
    return body.substr(0, utf8_floor_boundary(body, excerpt_bytes));
}

// The result points into root, so it is valid only while root lives and is not changed. For
// {"items":[{"id":7}]} the path "items.0.id" steps through the member, the array element and the
// inner member, and returns the 7.
const nlohmann::json* lookup_json_path(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* current = &root;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = path.find('.', start);
        // An empty path, a doubled dot or a trailing dot yields an empty segment, which is looked
        // up as a member whose name is empty.
        std::string_view segment = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // The form of the segment decides, not the type of the current value, so an object member
        // named "0" cannot be reached by a path.
        if (auto index = array_index(segment)) {
            if (!current->is_array() || *index >= current->size()) return nullptr;
            current = &(*current)[static_cast<std::size_t>(*index)];
        } else {
            if (!current->is_object()) return nullptr;
            auto found = current->find(std::string(segment));
            if (found == current->end()) return nullptr;
            current = &*found;
        }
        if (dot == std::string_view::npos) return current;
        start = dot + 1;
    }
}

Result<void> run_post_response_actions(const std::vector<ScriptAction>& actions, const HttpResponse& response,
                                       ScriptContext& context) {
    using namespace script_action;
    auto substituted = [&](std::string_view text) { return substitute_variables(context.variables, text); };
    // Actions read a binary body as its Base64 text, made once when an action first asks for it.
    std::optional<std::string> encoded_body;
    // The view refers to the response or to encoded_body. It stays valid for the whole run because
    // encoded_body is filled at most once and outlives every action.
    auto body_text = [&]() -> std::string_view {
        if (response.body_encoding == BodyEncoding::Text) return response.body;
        if (!encoded_body) encoded_body = response_body_text(response);
        return *encoded_body;
    };
    // Returns the failure message of a failed assertion.
    auto run = [&](const ScriptAction& action) -> std::optional<std::string> {
        // Overload resolution prefers a lambda written for the exact type over the generic one at
        // the end. A newly added kind would therefore compile and do nothing here until it gets
        // its own lambda.
        return std::visit(
            overloaded{
                [&](const SetVariable& a) -> std::optional<std::string> {
                    context.variables[a.name] = substituted(a.value);
                    return std::nullopt;
                },
                [&](const AssertStatus& a) -> std::optional<std::string> {
                    if (a.expected == response.status) return std::nullopt;
                    return fmt::format("Assertion failed: expected status {}, got {}", a.expected, response.status);
                },
                [&](const AssertHeader& a) -> std::optional<std::string> {
                    const std::string* value = find_header(response.headers, a.key);
                    if (!value) return fmt::format("Assertion failed: header '{}' not found", a.key);
                    // When both equals and contains are set, both must hold. With neither set, the
                    // presence of the header is enough.
                    if (a.equals) {
                        auto expected = substituted(*a.equals);
                        if (*value != expected) {
                            return fmt::format("Assertion failed: header '{}' expected '{}', got '{}'", a.key,
                                               expected, *value);
                        }
                    }
                    if (a.contains) {
                        auto part = substituted(*a.contains);
                        if (value->find(part) == std::string::npos) {
                            return fmt::format("Assertion failed: header '{}' should contain '{}', got '{}'", a.key,
                                               part, *value);
                        }
                    }
                    return std::nullopt;
                },
                [&](const AssertBody& a) -> std::optional<std::string> {
                    if (a.equals) {
                        auto expected = substituted(*a.equals);
                        if (body_text() != expected) {
                            // Only the message is shortened; the comparison above covers the whole
                            // body.
                            return fmt::format("Assertion failed: body expected '{}', got '{}'", expected,
                                               body_excerpt(body_text()));
                        }
                    }
                    if (a.contains) {
                        auto part = substituted(*a.contains);
                        if (body_text().find(part) == std::string_view::npos) {
                            return fmt::format("Assertion failed: body should contain '{}'", part);
                        }
                    }
                    return std::nullopt;
                },
                [&](const ExtractJson& a) -> std::optional<std::string> {
                    auto path = substituted(a.path);
                    auto body = json::parse<nlohmann::json>(body_text());
                    // The variable keeps whatever value it had before.
                    if (!body) return std::nullopt;  // not JSON: nothing to extract, not a failure
                    if (const nlohmann::json* found = lookup_json_path(*body, path)) {
                        context.variables[a.variable] = extracted_text(*found);
                    } else {
                        // Recorded without returning a message, so the remaining actions still run
                        // and the call can succeed with entries in failures. Callers that care
                        // about missed paths have to look there, not only at the result.
                        context.failures.push_back(fmt::format("JSON path '{}' not found", path));
                    }
                    return std::nullopt;
                },
                [&](const ExtractHeader& a) -> std::optional<std::string> {
                    // A missing header is passed over silently: the variable is neither set nor
                    // cleared, and nothing is added to failures.
                    if (const std::string* value = find_header(response.headers, substituted(a.header))) {
                        context.variables[a.variable] = *value;
                    }
                    return std::nullopt;
                },
                [&](const Log& a) -> std::optional<std::string> {
                    context.logs.push_back(substituted(a.message));
                    return std::nullopt;
                },
                [](const auto&) -> std::optional<std::string> { return std::nullopt; },  // request-only actions
            },
            action);
    };
    for (const auto& action : actions) {
        if (auto failure = run(action)) {
            // Copied here first, because the next line moves the text into the returned error.
            context.failures.push_back(*failure);
            return fail(validation_error(std::move(*failure)));
        }
    }
    // Reached only when no assertion failed. After a failed one, the lines collected so far are
    // not written out but remain in context.logs.
    auto log = logger("brimlet_client::ui::handlers::http_request");
    for (const auto& line : context.logs) log->info("[Post-response] {}", line);
    return {};
}

}  // namespace brimlet
