/*
 * Applies a script's steps to a request before it is sent, editing the request in place and
 * keeping variables and log lines in the ScriptContext. Each action is dispatched by its variant
 * type and yields a Result, and the loop goes on only while these succeed. Text is substituted
 * when its action runs, so a variable has to be set earlier in the list than the action that uses
 * it.
 */
#include "protocols/scripts/pre_request.hpp"

#include <fmt/format.h>

#include "util/ascii.hpp"
#include "util/log.hpp"
#include "util/overloaded.hpp"
#include "util/unicode_case.hpp"

namespace brimlet {

namespace {

// Erases every entry with the name, ignoring ASCII case, since a HeaderList can hold the same name
// more than once. A name that is not present changes nothing.
void remove_headers_named(HeaderList& headers, std::string_view name) {
    std::erase_if(headers, [&](const auto& header) { return ascii_iequals(header.first, name); });
}

}  // namespace

Result<void> apply_pre_request_actions(const std::vector<ScriptAction>& actions, HttpRequest& request,
                                       ScriptContext& context) {
    using namespace script_action;
    auto substituted = [&](std::string_view text) { return substitute_variables(context.variables, text); };
    for (const auto& action : actions) {
        Result<void> outcome = std::visit(
            overloaded{
                [&](const SetVariable& a) -> Result<void> {
                    context.variables[a.name] = substituted(a.value);
                    return {};
                },
                [&](const SetHeader& a) -> Result<void> {
                    auto key = substituted(a.key);
                    auto value = substituted(a.value);
                    // Removing before appending leaves exactly one header of that name: with
                    // "Accept" and "accept" present, setting "ACCEPT" drops both and adds one at
                    // the end of the list. The key is moved only afterwards, as the removal still
                    // reads it.
                    remove_headers_named(request.headers, key);
                    request.headers.emplace_back(std::move(key), std::move(value));
                    return {};
                },
                [&](const RemoveHeader& a) -> Result<void> {
                    remove_headers_named(request.headers, substituted(a.key));
                    return {};
                },
                [&](const SetBody& a) -> Result<void> {
                    request.body = substituted(a.body);
                    request.body_file.reset();  // the text replaces a file body too
                    return {};
                },
                [&](const SetUrl& a) -> Result<void> {
                    request.url = substituted(a.url);
                    return {};
                },
                [&](const SetMethod& a) -> Result<void> {
                    auto text = substituted(a.method);
                    // A script names one of the nine standard methods, in any case.
                    HttpMethod method = parse_http_method(unicode_upper(text));
                    if (method.kind == HttpMethodKind::Custom) {
                        // Quotes the text as the script gave it after substitution, not its
                        // uppercase form. The request's method is still the old one at this point.
                        return fail(validation_error(fmt::format("Invalid HTTP method: {}", text)));
                    }
                    request.method = std::move(method);
                    return {};
                },
                [&](const Log& a) -> Result<void> {
                    context.logs.push_back(substituted(a.message));
                    return {};
                },
                [&](const Delay& a) -> Result<void> {
                    logger("brimlet_client::protocols::scripts")
                        ->warn("Script Delay({}ms) is not supported in synchronous context - skipping", a.ms);
                    return {};
                },
                [](const auto&) -> Result<void> { return {}; },  // checks and extractions run after the response
            },
            action);
        // Returns without undoing anything, so on an error the caller holds a partly changed
        // request.
        if (!outcome) return outcome;
    }
    return {};
}

}  // namespace brimlet
