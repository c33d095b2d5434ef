/*
 * Turns a JSON value tree into text, either compact or indented. Both dump functions start an
 * empty string and hand it to one recursive writer, which appends to it in a single pass; only the
 * indent argument tells the two forms apart. Object keys and string values go through the same
 * escaping routine, which is also offered on its own for callers that build their text themselves.
 */
#include "json/json.hpp"

#include <cmath>

#include <fmt/format.h>

#include "util/utf8.hpp"

namespace brimlet::json {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Printable ASCII other than the quote and the backslash: written as it is.
constexpr bool plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// Alternates between copying a run of plain bytes and handling the one byte or UTF-8 sequence that
// stopped it: for ab"c it appends ab, then the escaped quote, then c.
void write_string(std::string& out, std::string_view text) {
    // A long text (a response body) goes mostly in runs: room for it at once, and each run appended whole.
    if (text.size() > 4096) out.reserve(out.size() + text.size() + 2);
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
        if (run > i) {
            out.append(text.substr(i, run - i));
            i = run;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20) out += fmt::format("\\u{:04x}", c);
                    else out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        // A sequence cut short at the end is invalid here too: one U+FFFD for the rest.
        const Utf8Step step = utf8_step(text.substr(i));
        out.append(step.status == Utf8Status::Valid ? text.substr(i, step.length) : replacement);
        i += step.length;
    }
    out.push_back('"');
}

// A negative `indent` means compact. `level` is the depth of the value itself: its elements go one
// level deeper and its closing bracket returns to `level`, so with indent 2 a list at level 1 has
// elements after 4 blanks and its bracket after 2.
void write_value(std::string& out, const nlohmann::ordered_json& value, int indent, int level) {
    const auto newline = [&](int depth) {
        out.push_back('\n');
        out.append(static_cast<std::size_t>(indent * depth), ' ');
    };
    switch (value.type()) {
        // Neither a discarded nor a binary value has a JSON form; null keeps the surrounding text
        // well formed.
        case nlohmann::ordered_json::value_t::null:
        case nlohmann::ordered_json::value_t::discarded:
        case nlohmann::ordered_json::value_t::binary: out += "null"; return;
        case nlohmann::ordered_json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        // Kept apart from the signed case because values above the int64_t maximum, such as
        // 18446744073709551615, would not survive a signed read.
        case nlohmann::ordered_json::value_t::number_unsigned: out += fmt::format("{}", value.get<std::uint64_t>()); return;
        case nlohmann::ordered_json::value_t::number_integer: out += fmt::format("{}", value.get<std::int64_t>()); return;
        case nlohmann::ordered_json::value_t::number_float: {
            const double d = value.get<double>();
            out += std::isfinite(d) ? float_text(d) : "null";
            return;
        }
        case nlohmann::ordered_json::value_t::string: write_string(out, value.get_ref<const std::string&>()); return;
        case nlohmann::ordered_json::value_t::array:
        case nlohmann::ordered_json::value_t::object: {
            const bool object = value.is_object();
            if (value.empty()) {
                out += object ? "{}" : "[]";
                return;
            }
            out.push_back(object ? '{' : '[');
            for (auto item = value.begin(); item != value.end(); ++item) {
                if (item != value.begin()) out.push_back(',');
                if (indent >= 0) newline(level + 1);
                // The iterator's key() is valid for objects only; nlohmann throws when it is
                // called on an array's iterator.
                if (object) {
                    write_string(out, item.key());
                    out += indent >= 0 ? ": " : ":";
                }
                write_value(out, item.value(), indent, level + 1);
            }
            if (indent >= 0) newline(level);
            out.push_back(object ? '}' : ']');
            return;
        }
    }
}

}  // namespace

std::string dump_compact(const nlohmann::ordered_json& value) {
    std::string out;
    write_value(out, value, -1, 0);
    return out;
}

// Keeps what `out` already holds. `text` must not view into `out`, whose buffer may move as it
// grows.
void append_json_string(std::string& out, std::string_view text) { write_string(out, text); }

std::string dump_pretty(const nlohmann::ordered_json& value) {
    std::string out;
    write_value(out, value, 2, 0);
    return out;
}

}  // namespace brimlet::json
