/*
 * Turns libyaml's event stream into a value tree and a second tree of literal texts with the same
 * positions. read_yaml pulls one event at a time and hands it to Builder, which keeps a stack of
 * open collections; a finished scalar, alias or collection goes through add into the innermost
 * open one, or becomes the root. An anchor gets its slot when its node begins and its content when
 * the node is complete, and aliases copy from there. Builder reports an error by recording a
 * refusal, which read_yaml has to check before it passes on the next event.
 */
#include "openapi/yaml_reader.hpp"

#include <yaml.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "util/hex_digit.hpp"

namespace brimlet::openapi {

using json::Content;
using json::copy_cost;

namespace {

constexpr std::size_t max_depth = 128;
constexpr std::size_t no_anchor = std::numeric_limits<std::size_t>::max();

// False for an empty text, so that a bare "0x", "0o", "+" or "-" is not taken for a number.
bool all_of(std::string_view text, bool (*accept)(char)) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!accept(c)) return false;
    }
    return true;
}

bool is_decimal(char c) { return c >= '0' && c <= '9'; }
bool is_octal(char c) { return c >= '0' && c <= '7'; }

// Expects digits that are valid in the base, with sign and prefix already removed, since
// from_chars would stop at either. Non-negative results, "-0" among them, are held as uint64 and
// other negative ones as int64.
std::optional<Content> integer(std::string_view digits, int base, bool negative) {
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (ec == std::errc() && end == digits.data() + digits.size()) {
        if (!negative) return Content{magnitude};
        if (magnitude == 0) return Content{std::uint64_t{0}};
        // The limit is 2^63, the size of the smallest int64. The subtraction wraps in unsigned
        // arithmetic, so 5 becomes 2^64 - 5 and the cast gives -5, and 2^63 itself can be
        // converted without overflowing a signed type.
        if (magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
            return Content{static_cast<std::int64_t>(0 - magnitude)};
        }
    }
    // Beyond 64 bits: the nearest floating-point number, as the JSON reader does.
    double value = 0;
    // `c | 0x20` turns an upper-case hex letter into lower case: "F" becomes "f", which is 5 past
    // "a" and so 15.
    for (char c : digits) value = value * base + (is_decimal(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    return Content{negative ? -value : value};
}

// Checks the form before strtod sees the text, as strtod would also take "inf", "nan" and
// hexadecimal floats. One digit on either side of the point is enough: ".5" and "1." pass, "." and
// "1e" do not.
bool is_float_text(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && is_decimal(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_decimal(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        std::size_t exponent = 0;
        while (i < text.size() && is_decimal(text[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == text.size();
}

// The YAML 1.2 core schema; none for a text.
std::optional<Content> resolve_plain(std::string_view text) {
    if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL") return Content{};
    if (text == "true" || text == "True" || text == "TRUE") return Content{true};
    if (text == "false" || text == "False" || text == "FALSE") return Content{false};
    const bool negative = text.front() == '-';
    std::string_view unsigned_text = text;
    if (text.front() == '-' || text.front() == '+') unsigned_text.remove_prefix(1);
    // Decimal integers are tried before floats, so "12" stays an integer, and leading zeros do not
    // mean octal: "010" is 10. The prefixed forms below are matched on the signed text, so "0x1F"
    // is 31 but "-0x1F" stays a text.
    if (all_of(unsigned_text, is_decimal)) return integer(unsigned_text, 10, negative);
    if (text.starts_with("0o") && all_of(text.substr(2), is_octal)) return integer(text.substr(2), 8, false);
    if (text.starts_with("0x") && all_of(text.substr(2), is_hex_digit)) return integer(text.substr(2), 16, false);
    if (is_float_text(text)) {
        // The copy gives strtod the terminating null that a string_view lacks.
        std::string normal(text.front() == '+' ? text.substr(1) : text);
        return Content{std::strtod(normal.c_str(), nullptr)};
    }
    for (std::string_view inf : {".inf", ".Inf", ".INF"}) {
        if (unsigned_text == inf) {
            return Content{negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity()};
        }
    }
    if (text == ".nan" || text == ".NaN" || text == ".NAN") return Content{std::numeric_limits<double>::quiet_NaN()};
    return std::nullopt;
}

constexpr std::string_view text_tag = "tag:yaml.org,2002:str";

std::string_view text_of(const yaml_char_t* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// libyaml counts lines and columns from 0, messages from 1.
std::string error_text(const yaml_mark_t& mark, std::string_view message) {
    return fmt::format("{} at line {} column {}", message, mark.line + 1, mark.column + 1);
}

std::string parser_error(const yaml_parser_t& parser) {
    const std::string_view problem = parser.problem ? parser.problem : "the text cannot be read as YAML";
    // A reader error concerns the raw bytes, before lines are known, so it is reported by its byte
    // offset. The other errors have a mark.
    switch (parser.error) {
        case YAML_MEMORY_ERROR: return "not enough memory to read the text";
        case YAML_READER_ERROR: return fmt::format("{} at byte {}", problem, parser.problem_offset);
        default: break;
    }
    std::string text = error_text(parser.problem_mark, problem);
    if (parser.context) {
        text += fmt::format(" ({} at line {} column {})", parser.context, parser.context_mark.line + 1,
                            parser.context_mark.column + 1);
    }
    return text;
}

// Owns the libyaml parser, which reads straight from the given text, so that text must outlive it.
// Copying is disabled because two destructors would free the same buffers.
struct Parser {
    yaml_parser_t parser{};
    bool ready = false;

    explicit Parser(std::string_view text) {
        ready = yaml_parser_initialize(&parser) != 0;
        if (ready) {
            yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
        }
    }
    ~Parser() {
        if (ready) yaml_parser_delete(&parser);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
};

// Frees one event at the end of its scope, so Builder has to copy whatever it keeps. The zeroed
// event has no type, which makes deleting it harmless when parsing fails.
struct Event {
    yaml_event_t event{};
    ~Event() { yaml_event_delete(&event); }
};

// Builds the value from the parser's events. Every anchor and every alias is charged by what it copies, keys
// included, against one budget that grows with the text.
class Builder {
public:
    // A text of 10,000 bytes may copy up to 1,020,000 units; the constant part leaves room for
    // small texts that use aliases heavily.
    explicit Builder(std::string_view text) : copy_budget_(2 * text.size() + 1'000'000) {}

    bool has_root() const { return root_.has_value(); }
    YamlDocument take() { return std::move(*root_); }
    const std::optional<std::string>& refusal() const { return refusal_; }

    void scalar(const yaml_event_t& event) {
        const auto& data = event.data.scalar;
        const std::string_view text(reinterpret_cast<const char*>(data.value), data.length);
        const std::size_t anchor = define_anchor(data.anchor);
        // A key without an anchor needs its text and nothing else. One with an anchor goes on,
        // because an alias may later use it as a value: in `&a 200: *a` the key is the text "200"
        // and the value the number 200.
        if (expecting_key() && anchor == no_anchor) {
            add_key(std::string(text));
            return;
        }
        Content resolved{std::string(text)};
        Content literal;
        const std::string_view tag = text_of(data.tag);
        // Without a tag only plain scalars are resolved, so a quoted "1" stays a text. A tag other
        // than "!" and the string tag resolves by content whatever the quoting, so `!!int "5"` is
        // the number 5.
        const bool resolvable = data.tag ? tag != "!" && tag != text_tag : data.style == YAML_PLAIN_SCALAR_STYLE;
        if (resolvable) {
            if (auto plain = resolve_plain(text)) {
                resolved = std::move(*plain);
                // A null keeps no literal, as a null literal is the mark for having none.
                if (!std::holds_alternative<Content::Null>(resolved.value)) literal.value = std::string(text);
            }
        }
        if (anchor != no_anchor) {
            Anchored& node = anchored_[anchor];
            const std::size_t cost = copy_cost(resolved) + copy_cost(literal);
            node = Anchored{false, resolved, literal, std::string(text), cost};
            // The table holds a copy of its own, so the anchor is charged even if no alias
            // follows.
            if (!charge(node.cost, event.start_mark)) return;
        }
        if (expecting_key()) {
            add_key(std::string(text));
            return;
        }
        add(std::move(resolved), std::move(literal));
    }

    void alias(const yaml_event_t& event) {
        const auto found = anchor_ids_.find(std::string(text_of(event.data.alias.anchor)));
        // The slot of a collection stays open until its end event, so `&a [*a]` is caught here,
        // before its unfinished content could be copied.
        if (found != anchor_ids_.end() && anchored_[found->second].open) {
            return refuse(event.start_mark, "an alias refers to a node that contains it");
        }
        if (found == anchor_ids_.end()) return refuse(event.start_mark, "an alias refers to an unknown anchor");
        const Anchored& node = anchored_[found->second];
        if (expecting_key()) {
            if (!node.key_text) return refuse(event.start_mark, "a key must be a scalar");
            if (!charge(node.key_text->size() + 1, event.start_mark)) return;
            add_key(*node.key_text);
            return;
        }
        // The cost was measured on the expanded value, with the copies made by inner aliases.
        // Lists of nine aliases to the list before them thus cost about nine times more at each
        // level and soon use up the budget.
        if (!charge(node.cost, event.start_mark)) return;
        add(node.value, node.literal);
    }

    void open(const yaml_event_t& event, const yaml_char_t* anchor_name, bool is_map) {
        if (expecting_key()) return refuse(event.start_mark, "a key must be a scalar");
        // The 128th nested collection is still accepted and the 129th refused.
        if (stack_.size() >= max_depth) {
            return refuse(event.start_mark, fmt::format("nesting deeper than {} levels", max_depth));
        }
        // The anchor is registered before any child is read, so that an alias inside the
        // collection finds it open.
        const std::size_t anchor = define_anchor(anchor_name);
        stack_.push_back(Frame{is_map, anchor, {}, {}, {}, false});
    }

    void close(const yaml_event_t& event) {
        // The frame leaves the stack first, so that add below puts the finished value into the
        // parent.
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        Content value;
        Content literal;
        if (frame.is_map) {
            keep_last(frame);
            Content::Object entries;
            entries.reserve(frame.values.size());
            for (std::size_t i = 0; i < frame.values.size(); ++i) {
                entries.push_back(json::ContentEntry{std::move(frame.keys[i]), std::move(frame.values[i])});
            }
            value.value = std::move(entries);
        } else {
            value.value = std::move(frame.values);
        }
        // Without any literal among the children the container's own literal stays null, so
        // ordinary collections carry no second array.
        if (frame.any_literal) literal.value = std::move(frame.literals);
        if (frame.anchor != no_anchor) {
            const std::size_t cost = copy_cost(value) + copy_cost(literal);
            if (!charge(cost, event.start_mark)) return;
            // Fills the slot made by open and clears its open mark; aliases may copy it from here
            // on.
            anchored_[frame.anchor] = Anchored{false, value, literal, std::nullopt, cost};
        }
        add(std::move(value), std::move(literal));
    }

    void refuse(const yaml_mark_t& mark, std::string_view message) {
        // The first refusal stands, as later ones may merely follow from it.
        if (!refusal_) refusal_ = error_text(mark, message);
    }

private:
    // A collection being read. In a map, keys is as long as values or one longer while a value is
    // awaited; in a list it stays empty. The literals are as many as the values.
    struct Frame {
        bool is_map = false;
        std::size_t anchor = no_anchor;
        std::vector<std::string> keys;
        std::vector<Content> values;
        std::vector<Content> literals;
        bool any_literal = false;
    };

    struct Anchored {
        bool open = true;  // a collection whose end has not come yet
        Content value;
        Content literal;
        std::optional<std::string> key_text;  // a scalar's text, for use as a key
        std::size_t cost = 0;
    };

    bool expecting_key() const {
        // Equal lengths mean that the last key has its value: `{a: 1}` goes from 0 keys and 0
        // values to 1 and 0 after "a", then to 1 and 1, where a key is due again.
        return !stack_.empty() && stack_.back().is_map && stack_.back().keys.size() == stack_.back().values.size();
    }

    // A later anchor of the same name hides the earlier one from the aliases that follow it.
    std::size_t define_anchor(const yaml_char_t* name) {
        if (!name) return no_anchor;
        anchored_.emplace_back();
        // Slots are addressed by position because the vector may move its elements, and none is
        // removed. In `&a [&a 1]` the outer list still fills slot 0 when it closes, while the name
        // has come to mean slot 1.
        anchor_ids_[std::string(text_of(name))] = anchored_.size() - 1;
        return anchored_.size() - 1;
    }

    bool charge(std::size_t cost, const yaml_mark_t& mark) {
        // Compares before subtracting, as the unsigned budget would otherwise wrap round to a huge
        // number.
        if (cost > copy_budget_) {
            refuse(mark, "aliases expand the document beyond its limit");
            return false;
        }
        copy_budget_ -= cost;
        return true;
    }

    void add_key(std::string key) { stack_.back().keys.push_back(std::move(key)); }

    void add(Content value, Content literal) {
        if (stack_.empty()) {
            root_ = YamlDocument{std::move(value), std::move(literal)};
            return;
        }
        Frame& frame = stack_.back();
        if (!std::holds_alternative<Content::Null>(literal.value)) frame.any_literal = true;
        frame.values.push_back(std::move(value));
        // Pushed even when null, to keep literals and values at the same positions.
        frame.literals.push_back(std::move(literal));
    }

    // One member per key: the last value of a repeated key, at the place of the first.
    static void keep_last(Frame& frame) {
        std::unordered_map<std::string_view, std::size_t> first;
        first.reserve(frame.keys.size());
        std::vector<std::size_t> place(frame.keys.size());
        std::size_t unique = 0;
        // Keys a, b, a give the places 0, 1, 0 and a unique count of 2.
        for (std::size_t i = 0; i < frame.keys.size(); ++i) {
            auto [found, inserted] = first.emplace(frame.keys[i], unique);
            if (inserted) ++unique;
            place[i] = found->second;
        }
        if (unique == frame.keys.size()) return;
        Frame out{frame.is_map, frame.anchor, std::vector<std::string>(unique), std::vector<Content>(unique),
                  std::vector<Content>(unique), frame.any_literal};
        // Ascending order lets the last value overwrite the earlier ones. Value and literal go to
        // the same place, so the literal stays beside its own value.
        for (std::size_t i = 0; i < frame.keys.size(); ++i) {
            out.keys[place[i]] = frame.keys[i];
            out.values[place[i]] = std::move(frame.values[i]);
            out.literals[place[i]] = std::move(frame.literals[i]);
        }
        frame = std::move(out);
    }

    std::vector<Frame> stack_;
    std::optional<YamlDocument> root_;
    std::unordered_map<std::string, std::size_t> anchor_ids_;
    std::vector<Anchored> anchored_;
    std::size_t copy_budget_;
    std::optional<std::string> refusal_;
};

}  // namespace

Result<YamlDocument> read_yaml(std::string_view text) {
    Parser parser(text);
    if (!parser.ready) return fail(parse_error("not enough memory to read the text"));
    Builder builder(text);
    int documents = 0;
    while (true) {
        Event next;
        if (!yaml_parser_parse(&parser.parser, &next.event)) return fail(parse_error(parser_error(parser.parser)));
        const yaml_event_t& event = next.event;
        switch (event.type) {
            case YAML_DOCUMENT_START_EVENT:
                // Refused at its start, before its root could replace that of the first document.
                if (documents++ > 0) builder.refuse(event.start_mark, "the text holds more than one document");
                break;
            case YAML_SCALAR_EVENT: builder.scalar(event); break;
            case YAML_ALIAS_EVENT: builder.alias(event); break;
            case YAML_SEQUENCE_START_EVENT: builder.open(event, event.data.sequence_start.anchor, false); break;
            case YAML_MAPPING_START_EVENT: builder.open(event, event.data.mapping_start.anchor, true); break;
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT: builder.close(event); break;
            case YAML_STREAM_END_EVENT:
                // An empty text, or one of comments alone, gets here without a root.
                if (!builder.has_root()) return fail(parse_error("the text holds no document"));
                return builder.take();
            default: break;
        }
        // Has to come before the next event: a refused open pushes no frame, so the matching end
        // event would pop the parent's frame or an empty stack.
        if (builder.refusal()) return fail(parse_error(*builder.refusal()));
    }
}

}  // namespace brimlet::openapi
