/*
 * Declares how script actions travel to and from JSON, and holds the tables that decide it. Each
 * Record below pairs JSON keys with the fields of one struct, and Variants ties the action structs
 * together under a tag, so the functions declared first need no code per action. The key and tag
 * strings are the stored format: changing one breaks the reading of texts written earlier. A new
 * kind of action needs both a Record and an entry in the alternatives.
 */
#pragma once

// The JSON forms of script actions and of a request's two action lists, and the reading of editor texts.

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "util/result.hpp"
#include "json/json.hpp"
#include "protocols/scripts/script_action.hpp"

namespace brimlet {

// A list as a pretty JSON array (two spaces per level) of one object per action: "action" first, then the fields
// in order; an absent contains / equals is null. An empty list is "[]".
std::string serialize_script_actions(const std::vector<ScriptAction>& actions);
// Reads the array form back and hands on the JSON layer's error as it is; unlike parse_script it
// gives blank text no special treatment.
json::Expected<std::vector<ScriptAction>> parse_script_actions(std::string_view text);

// One editor text: blank (Unicode white space only) gives no actions; a reading error becomes
// ParseError "Invalid script: <message> at line L column C".
Result<std::vector<ScriptAction>> parse_script(std::string_view text);

// Both editor texts, the pre-request one first; the first error is returned and the second text is then not read.
Result<RequestScripts> parse_request_scripts(std::string_view pre_request_text, std::string_view post_response_text);

// The `scripts` column: {"pre_request": [...], "post_response": [...]}, pretty with two spaces per level.
std::string serialize_request_scripts(const RequestScripts& scripts);
// Reads the column form, one object with both lists, where parse_request_scripts reads two
// separate array texts.
json::Expected<RequestScripts> deserialize_request_scripts(std::string_view text);

}  // namespace brimlet

namespace brimlet::json {

// This and the specialisations below must be seen before the json functions are first instantiated
// for these types, so code that converts them has to include this header.
template <>
struct Record<script_action::SetVariable> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::SetVariable";
    // The tuple's order is the order of the keys after the tag: {"action": "set_variable", "name":
    // "id", "value": "7"}.
    static constexpr auto members =
        std::make_tuple(member("name", &script_action::SetVariable::name), member("value", &script_action::SetVariable::value));
};

template <>
struct Record<script_action::SetHeader> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::SetHeader";
    // A header is named by "key" here, in RemoveHeader and in AssertHeader, but by "header" in
    // ExtractHeader; stored texts depend on that difference.
    static constexpr auto members =
        std::make_tuple(member("key", &script_action::SetHeader::key), member("value", &script_action::SetHeader::value));
};

template <>
struct Record<script_action::RemoveHeader> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::RemoveHeader";
    static constexpr auto members = std::make_tuple(member("key", &script_action::RemoveHeader::key));
};

template <>
struct Record<script_action::SetBody> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::SetBody";
    static constexpr auto members = std::make_tuple(member("body", &script_action::SetBody::body));
};

template <>
struct Record<script_action::SetUrl> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::SetUrl";
    static constexpr auto members = std::make_tuple(member("url", &script_action::SetUrl::url));
};

template <>
struct Record<script_action::SetMethod> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::SetMethod";
    static constexpr auto members = std::make_tuple(member("method", &script_action::SetMethod::method));
};

template <>
struct Record<script_action::AssertStatus> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::AssertStatus";
    // Only the key and a member pointer stand here; the type of the value comes from the field
    // itself.
    static constexpr auto members = std::make_tuple(member("expected", &script_action::AssertStatus::expected));
};

template <>
struct Record<script_action::AssertHeader> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::AssertHeader";
    // Both conditions are written even when absent, so the object keeps one shape: {"action":
    // "assert_header", "key": "Content-Type", "contains": "json", "equals": null}.
    static constexpr auto members = std::make_tuple(member("key", &script_action::AssertHeader::key),
                                                    member("contains", &script_action::AssertHeader::contains),
                                                    member("equals", &script_action::AssertHeader::equals));
};

template <>
struct Record<script_action::AssertBody> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::AssertBody";
    // The same two conditions as for AssertHeader, without a key, since a response has one body.
    static constexpr auto members = std::make_tuple(member("contains", &script_action::AssertBody::contains),
                                                    member("equals", &script_action::AssertBody::equals));
};

template <>
struct Record<script_action::ExtractJson> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::ExtractJson";
    // Both extract actions put "variable" first and their source second.
    static constexpr auto members = std::make_tuple(member("variable", &script_action::ExtractJson::variable),
                                                    member("path", &script_action::ExtractJson::path));
};

template <>
struct Record<script_action::ExtractHeader> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::ExtractHeader";
    static constexpr auto members = std::make_tuple(member("variable", &script_action::ExtractHeader::variable),
                                                    member("header", &script_action::ExtractHeader::header));
};

template <>
struct Record<script_action::Log> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::Log";
    static constexpr auto members = std::make_tuple(member("message", &script_action::Log::message));
};

template <>
struct Record<script_action::Delay> {
    static constexpr std::string_view expecting = "struct variant ScriptAction::Delay";
    static constexpr auto members = std::make_tuple(member("ms", &script_action::Delay::ms));
};

// Makes the action structs one JSON type: the text under the tag chooses the struct, whose Record
// then covers the other keys of the same object.
template <>
struct Variants<ScriptAction> {
    static constexpr std::string_view name = "ScriptAction";
    // Stored beside the action's own keys, so no Record of an action may use "action" as a key.
    static constexpr std::string_view tag = "action";
    // Each entry binds a stored name to a struct, so a struct can be renamed in C++ without
    // touching stored texts. Two entries must not share a name, as a reader could not tell them
    // apart.
    static constexpr auto alternatives = std::make_tuple(
        struct_variant<script_action::SetVariable>("set_variable"), struct_variant<script_action::SetHeader>("set_header"),
        struct_variant<script_action::RemoveHeader>("remove_header"), struct_variant<script_action::SetBody>("set_body"),
        struct_variant<script_action::SetUrl>("set_url"), struct_variant<script_action::SetMethod>("set_method"),
        struct_variant<script_action::AssertStatus>("assert_status"),
        struct_variant<script_action::AssertHeader>("assert_header"),
        struct_variant<script_action::AssertBody>("assert_body"),
        struct_variant<script_action::ExtractJson>("extract_json"),
        struct_variant<script_action::ExtractHeader>("extract_header"), struct_variant<script_action::Log>("log"),
        struct_variant<script_action::Delay>("delay"));
};

template <>
struct Record<RequestScripts> {
    static constexpr std::string_view expecting = "struct RequestScripts";
    // These two are the only members here marked defaulted; the fields of the actions are
    // registered without it.
    static constexpr auto members = std::make_tuple(member("pre_request", &RequestScripts::pre_request, defaulted),
                                                    member("post_response", &RequestScripts::post_response, defaulted));
};

}  // namespace brimlet::json
