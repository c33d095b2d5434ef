/*
 * Defines one plain value type per kind of script step and joins them in a variant, so that code
 * running a script can dispatch on the type. Both lists of a request use the same variant, which
 * means that either can hold any kind, and the code running a list decides which kinds take
 * effect. Equality is defaulted throughout, so whole scripts compare by value, including the order
 * of their actions.
 */
#pragma once

// Script actions: the declarative steps run before a request is sent and after its response arrived.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brimlet {

namespace script_action {
struct SetVariable {
    std::string name;
    std::string value;
    bool operator==(const SetVariable&) const = default;
};
struct SetHeader {
    std::string key;
    std::string value;
    bool operator==(const SetHeader&) const = default;
};
struct RemoveHeader {
    std::string key;
    bool operator==(const RemoveHeader&) const = default;
};
struct SetBody {
    std::string body;
    bool operator==(const SetBody&) const = default;
};
struct SetUrl {
    std::string url;
    bool operator==(const SetUrl&) const = default;
};
struct SetMethod {
    std::string method;
    bool operator==(const SetMethod&) const = default;
};
// Compares with one exact status code; ranges such as all 2xx codes cannot be expressed.
struct AssertStatus {
    std::uint16_t expected = 0;
    bool operator==(const AssertStatus&) const = default;
};
// The two optional conditions add to the requirement that the header exists.
struct AssertHeader {
    std::string key;
    std::optional<std::string> contains;
    std::optional<std::string> equals;
    bool operator==(const AssertHeader&) const = default;
};
// With neither condition set, the assertion passes for any body.
struct AssertBody {
    std::optional<std::string> contains;
    std::optional<std::string> equals;
    bool operator==(const AssertBody&) const = default;
};
// The path is dotted, as in "items.0.id", and the value found is stored as text under the
// variable's name.
struct ExtractJson {
    std::string variable;
    std::string path;
    bool operator==(const ExtractJson&) const = default;
};
struct ExtractHeader {
    std::string variable;
    std::string header;
    bool operator==(const ExtractHeader&) const = default;
};
struct Log {
    std::string message;
    bool operator==(const Log&) const = default;
};
// Milliseconds to wait, carried as data only: the pre-request run logs a warning and the
// post-response run ignores it.
struct Delay {
    std::uint64_t ms = 0;
    bool operator==(const Delay&) const = default;
};
}  // namespace script_action

// The variant index is the kind's number; the tags below follow the same order.
using ScriptAction =
    std::variant<script_action::SetVariable, script_action::SetHeader, script_action::RemoveHeader,
                 script_action::SetBody, script_action::SetUrl, script_action::SetMethod, script_action::AssertStatus,
                 script_action::AssertHeader, script_action::AssertBody, script_action::ExtractJson,
                 script_action::ExtractHeader, script_action::Log, script_action::Delay>;

// The two action lists of a request.
struct RequestScripts {
    std::vector<ScriptAction> pre_request;
    std::vector<ScriptAction> post_response;
    bool operator==(const RequestScripts&) const = default;
};

}  // namespace brimlet
