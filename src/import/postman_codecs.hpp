#pragma once

// Codecs for the shapes a Postman v2.1 file may give in place of an object or a list (see postman.hpp).
// Each looks at what comes next and reads it with the strict steps of the JSON reader, so errors keep
// their texts and positions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"

namespace brimlet::json::postman {

enum class Next : unsigned char { Null, String, Array, Object, Other };

inline Next next_kind(TextReader& reader) {
    switch (reader.parse_whitespace().value_or(0)) {
        case 'n': return Next::Null;
        case '"': return Next::String;
        case '[': return Next::Array;
        case '{': return Next::Object;
        default: return Next::Other;
    }
}

inline Next next_kind(ContentReader& reader) {
    const auto& value = reader.content().value;
    if (std::holds_alternative<Content::Null>(value)) return Next::Null;
    if (std::holds_alternative<std::string>(value)) return Next::String;
    if (std::holds_alternative<Content::Array>(value)) return Next::Array;
    if (std::holds_alternative<Content::Object>(value)) return Next::Object;
    return Next::Other;
}

template <class S>
Expected<std::optional<std::string>> read_optional_string(S& source) {
    return source.read_option([](auto& s) { return s.read_string("a string"); });
}

// A text where null (or, with `defaulted`, a missing member) means empty.
struct NullableText {
    template <class S>
    static Expected<std::string> read(S& source) {
        auto text = read_optional_string(source);
        if (!text) return fail(std::move(text.error()));
        return std::move(*text).value_or(std::string());
    }
    static nlohmann::ordered_json write(const std::string& value) { return value; }
};

// Any value: a text as it is, null as empty, anything else as its compact JSON text.
struct LenientText {
    template <class S>
    static Expected<std::string> read(S& source) {
        const Next next = next_kind(source);
        if (next == Next::String || next == Next::Null) return NullableText::read(source);
        auto content = source.read_content();
        if (!content) return fail(std::move(content.error()));
        return dump_compact(to_ordered_json(*content));
    }
    static nlohmann::ordered_json write(const std::string& value) { return value; }
};

// The same where null means none: a text as it is, anything else but null as its compact JSON text.
struct OptionalLenientText {
    template <class S>
    static Expected<std::optional<std::string>> read(S& source) {
        if (next_kind(source) == Next::Null) return read_optional_string(source);
        auto text = LenientText::read(source);
        if (!text) return fail(std::move(text.error()));
        return std::optional<std::string>(std::move(*text));
    }
    static nlohmann::ordered_json write(const std::optional<std::string>& value) {
        return Codec<std::optional<std::string>>::write(value);
    }
};

// A text when the value is one, a number or boolean as its JSON text (a port written as a number); a list or
// object is skipped and gives none, like null.
struct TextIfText {
    template <class S>
    static Expected<std::optional<std::string>> read(S& source) {
        switch (next_kind(source)) {
            case Next::String:
            case Next::Null: return read_optional_string(source);
            case Next::Other: {
                auto text = LenientText::read(source);
                if (!text) return fail(std::move(text.error()));
                return std::optional<std::string>(std::move(*text));
            }
            case Next::Array:
            case Next::Object: break;
        }
        if (auto skipped = source.skip(); !skipped) return fail(std::move(skipped.error()));
        return std::optional<std::string>();
    }
    static nlohmann::ordered_json write(const std::optional<std::string>& value) {
        return Codec<std::optional<std::string>>::write(value);
    }
};

// A list that must be a list when present (null fails) and is absent when missing.
template <class T>
struct PresentList {
    template <class S>
    static Expected<std::optional<std::vector<T>>> read(S& source) {
        auto list = Codec<std::vector<T>>::read(source);
        if (!list) return fail(std::move(list.error()));
        return std::optional<std::vector<T>>(std::move(*list));
    }
    static nlohmann::ordered_json write(const std::optional<std::vector<T>>& value) {
        if (!value) return nullptr;
        return Codec<std::vector<T>>::write(*value);
    }
};

// A list where null means empty.
template <class T>
struct NullableList {
    template <class S>
    static Expected<std::vector<T>> read(S& source) {
        if (next_kind(source) == Next::Null) {
            if (auto unit = source.read_unit("unit"); !unit) return fail(std::move(unit.error()));
            return std::vector<T>();
        }
        return Codec<std::vector<T>>::read(source);
    }
    static nlohmann::ordered_json write(const std::vector<T>& value) { return Codec<std::vector<T>>::write(value); }
};

// An optional value that may also be given as a text, which `from_text` turns into the value.
template <class T, T (*from_text)(std::string)>
struct OrText {
    template <class S>
    static Expected<std::optional<T>> read(S& source) {
        if (next_kind(source) == Next::String) {
            auto text = source.read_string("a string");
            if (!text) return fail(std::move(text.error()));
            return std::optional<T>(from_text(std::move(*text)));
        }
        return Codec<std::optional<T>>::read(source);
    }
    static nlohmann::ordered_json write(const std::optional<T>& value) { return Codec<std::optional<T>>::write(value); }
};

// What a list holds, counted and not kept: the number of its entries (0 for anything that is not a list).
struct EntryCount {
    template <class S>
    static Expected<std::optional<std::size_t>> read(S& source) {
        auto content = source.read_content();
        if (!content) return fail(std::move(content.error()));
        const auto* entries = std::get_if<Content::Array>(&content->value);
        return std::optional<std::size_t>(entries ? entries->size() : 0);
    }
    static nlohmann::ordered_json write(const std::optional<std::size_t>& value) {
        return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
    }
};

// Events, counted and not kept: those whose script holds any text (exporters write empty ones).
struct ScriptCount {
    static const Content* member_of(const Content& object, std::string_view key) {
        const auto* members = std::get_if<Content::Object>(&object.value);
        if (!members) return nullptr;
        for (const ContentEntry& entry : *members) {
            if (entry.key == key) return &entry.value;
        }
        return nullptr;
    }
    static bool has_text(const Content& lines) {
        if (const auto* text = std::get_if<std::string>(&lines.value)) {
            return text->find_first_not_of(" \t\r\n") != std::string::npos;
        }
        if (const auto* list = std::get_if<Content::Array>(&lines.value)) {
            for (const Content& line : *list) {
                if (has_text(line)) return true;
            }
        }
        return false;
    }
    template <class S>
    static Expected<std::optional<std::size_t>> read(S& source) {
        auto content = source.read_content();
        if (!content) return fail(std::move(content.error()));
        std::size_t count = 0;
        if (const auto* events = std::get_if<Content::Array>(&content->value)) {
            for (const Content& event : *events) {
                const Content* script = member_of(event, "script");
                if (script == nullptr) continue;
                const Content* exec = member_of(*script, "exec");
                if (has_text(exec ? *exec : *script)) ++count;
            }
        }
        return std::optional<std::size_t>(count);
    }
    static nlohmann::ordered_json write(const std::optional<std::size_t>& value) { return EntryCount::write(value); }
};

}  // namespace brimlet::json::postman
