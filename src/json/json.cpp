#include "json/json.hpp"

#include <cmath>

#include <fmt/format.h>

namespace brimlet::json {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at `at`, or 0 with `skip` set to the bytes one U+FFFD replaces.
std::size_t utf8_sequence(std::string_view text, std::size_t at, std::size_t& skip) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        skip = 1;
        return 0;
    }
    std::size_t i = 1;
    for (; i < length && at + i < text.size(); ++i) {
        const unsigned char next = byte(at + i);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (next < min || next > max) break;
    }
    if (i == length) return length;
    skip = i;
    return 0;
}

void write_string(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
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
        std::size_t skip = 0;
        const std::size_t length = utf8_sequence(text, i, skip);
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append(replacement);
            i += skip;
        }
    }
    out.push_back('"');
}

void write_value(std::string& out, const nlohmann::ordered_json& value, int indent, int level) {
    const auto newline = [&](int depth) {
        out.push_back('\n');
        out.append(static_cast<std::size_t>(indent * depth), ' ');
    };
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::null:
        case nlohmann::ordered_json::value_t::discarded:
        case nlohmann::ordered_json::value_t::binary: out += "null"; return;
        case nlohmann::ordered_json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        case nlohmann::ordered_json::value_t::number_unsigned: out += fmt::format("{}", value.get<std::uint64_t>()); return;
        case nlohmann::ordered_json::value_t::number_integer: out += fmt::format("{}", value.get<std::int64_t>()); return;
        case nlohmann::ordered_json::value_t::number_float: {
            const double d = value.get<double>();
            out += std::isfinite(d) ? float_text(d) : "null";
            return;
        }
        case nlohmann::ordered_json::value_t::string: write_string(out, value.get_ref<const std::string&>()); return;
        case nlohmann::ordered_json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out.push_back('[');
            bool first = true;
            for (const auto& item : value) {
                if (!first) out.push_back(',');
                first = false;
                if (indent >= 0) newline(level + 1);
                write_value(out, item, indent, level + 1);
            }
            if (indent >= 0) newline(level);
            out.push_back(']');
            return;
        }
        case nlohmann::ordered_json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out.push_back('{');
            bool first = true;
            for (const auto& item : value.items()) {
                if (!first) out.push_back(',');
                first = false;
                if (indent >= 0) newline(level + 1);
                write_string(out, item.key());
                out += indent >= 0 ? ": " : ":";
                write_value(out, item.value(), indent, level + 1);
            }
            if (indent >= 0) newline(level);
            out.push_back('}');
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

std::string dump_pretty(const nlohmann::ordered_json& value) {
    std::string out;
    write_value(out, value, 2, 0);
    return out;
}

}  // namespace brimlet::json
