#include "openapi/yaml_reader.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <optional>
#include <streambuf>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/parser.h>

namespace brimlet::openapi {

using json::Content;

namespace {

constexpr std::size_t max_depth = 128;

// An input stream over the text without copying it.
struct TextBuffer : std::streambuf {
    explicit TextBuffer(std::string_view text) {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

bool all_of(std::string_view text, bool (*accept)(char)) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!accept(c)) return false;
    }
    return true;
}

bool is_decimal(char c) { return c >= '0' && c <= '9'; }
bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_hex(char c) { return is_decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::optional<Content> integer(std::string_view digits, int base, bool negative) {
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (ec == std::errc() && end == digits.data() + digits.size()) {
        if (!negative) return Content{magnitude};
        if (magnitude == 0) return Content{std::uint64_t{0}};
        if (magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
            return Content{static_cast<std::int64_t>(0 - magnitude)};
        }
    }
    // Beyond 64 bits: the nearest floating-point number, as the JSON reader does.
    double value = 0;
    for (char c : digits) value = value * base + (is_decimal(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    return Content{negative ? -value : value};
}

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
    if (all_of(unsigned_text, is_decimal)) return integer(unsigned_text, 10, negative);
    if (text.starts_with("0o") && all_of(text.substr(2), is_octal)) return integer(text.substr(2), 8, false);
    if (text.starts_with("0x") && all_of(text.substr(2), is_hex)) return integer(text.substr(2), 16, false);
    if (is_float_text(text)) {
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

std::string error_text(const YAML::Mark& mark, const std::string& message) {
    if (mark.is_null()) return message;
    return fmt::format("{} at line {} column {}", message, mark.line + 1, mark.column + 1);
}

// Nodes and text bytes of a value: what copying it costs.
std::size_t cost_of(const Content& content) {
    std::size_t cost = 1;
    if (const auto* text = std::get_if<std::string>(&content.value)) {
        cost += text->size();
    } else if (const auto* items = std::get_if<Content::Array>(&content.value)) {
        for (const auto& item : *items) cost += cost_of(item);
    } else if (const auto* entries = std::get_if<Content::Object>(&content.value)) {
        for (const auto& entry : *entries) cost += entry.key.size() + cost_of(entry.value);
    }
    return cost;
}

class Builder : public YAML::EventHandler {
public:
    explicit Builder(std::string_view text) : text_(text), alias_budget_(text.size() + 1'000'000) {}

    bool has_root() const { return root_.has_value(); }
    YamlDocument take() { return std::move(*root_); }
    // The first refusal, reported once the parser returns: an exception thrown from these callbacks would have to
    // unwind through the parser library's own frames, which it does not promise to allow.
    const std::optional<std::string>& refusal() const { return refusal_; }

    void OnDocumentStart(const YAML::Mark& mark) override {
        if (refusal_) return;
        if (documents_++ > 0) refuse(mark, "the text holds more than one document");
    }
    void OnDocumentEnd() override {}

    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        if (refusal_) return;
        if (expecting_key()) {
            add_key(null_spelling(mark), mark);
            remember_scalar(anchor, Content{}, Content{}, std::string(null_spelling(mark)));
            return;
        }
        remember_scalar(anchor, Content{}, Content{}, std::string(null_spelling(mark)));
        add(Content{}, Content{});
    }

    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& value) override {
        if (refusal_) return;
        Content resolved{value};
        Content literal;
        if (tag != "!" && tag != text_tag) {
            if (auto plain = resolve_plain(value)) {
                resolved = std::move(*plain);
                if (!std::holds_alternative<Content::Null>(resolved.value)) literal.value = value;
            }
        }
        remember_scalar(anchor, resolved, literal, value);
        if (expecting_key()) {
            add_key(value, mark);
            return;
        }
        add(std::move(resolved), std::move(literal));
    }

    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        if (refusal_) return;
        if (open_anchors_.contains(anchor)) return refuse(mark, "an alias refers to a node that contains it");
        auto found = anchors_.find(anchor);
        if (found == anchors_.end()) return refuse(mark, "an alias refers to an unknown anchor");
        const Anchored& node = found->second;
        if (expecting_key()) {
            if (!node.key_text) return refuse(mark, "a key must be a scalar");
            add_key(*node.key_text, mark);
            return;
        }
        if (node.cost > alias_budget_) return refuse(mark, "aliases expand the document beyond its limit");
        alias_budget_ -= node.cost;
        add(node.value, node.literal);
    }

    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        if (!refusal_) open(mark, anchor, false);
    }
    void OnSequenceEnd() override {
        if (!refusal_) close();
    }

    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        if (!refusal_) open(mark, anchor, true);
    }
    void OnMapEnd() override {
        if (!refusal_) close();
    }

private:
    struct Frame {
        bool is_map = false;
        YAML::anchor_t anchor = 0;
        std::vector<std::string> keys;
        std::vector<Content> values;
        std::vector<Content> literals;
        bool any_literal = false;
    };

    struct Anchored {
        Content value;
        Content literal;
        std::optional<std::string> key_text;  // a scalar's text, for use as a key
        std::size_t cost = 0;
    };

    bool expecting_key() const {
        return !stack_.empty() && stack_.back().is_map && stack_.back().keys.size() == stack_.back().values.size();
    }

    std::string_view null_spelling(const YAML::Mark& mark) const {
        if (mark.pos >= 0) {
            const std::string_view rest = text_.substr(std::min(text_.size(), static_cast<std::size_t>(mark.pos)));
            for (std::string_view spelling : {"null", "Null", "NULL", "~"}) {
                if (rest.starts_with(spelling)) return spelling;
            }
        }
        return "";
    }

    void add_key(std::string_view key, const YAML::Mark&) { stack_.back().keys.emplace_back(key); }

    void remember_scalar(YAML::anchor_t anchor, const Content& value, const Content& literal, std::string text) {
        if (anchor == 0) return;
        anchors_[anchor] = Anchored{value, literal, std::move(text), cost_of(value)};
    }

    void add(Content value, Content literal) {
        if (stack_.empty()) {
            root_ = YamlDocument{std::move(value), std::move(literal)};
            return;
        }
        Frame& frame = stack_.back();
        if (!std::holds_alternative<Content::Null>(literal.value)) frame.any_literal = true;
        frame.values.push_back(std::move(value));
        frame.literals.push_back(std::move(literal));
    }

    void refuse(const YAML::Mark& mark, std::string message) {
        if (!refusal_) refusal_ = error_text(mark, message);
    }

    void open(const YAML::Mark& mark, YAML::anchor_t anchor, bool is_map) {
        if (expecting_key()) return refuse(mark, "a key must be a scalar");
        if (stack_.size() >= max_depth) return refuse(mark, fmt::format("nesting deeper than {} levels", max_depth));
        if (anchor != 0) open_anchors_.insert(anchor);
        stack_.push_back(Frame{is_map, anchor, {}, {}, {}, false});
    }

    void close() {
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
        if (frame.any_literal) literal.value = std::move(frame.literals);
        if (frame.anchor != 0) {
            open_anchors_.erase(frame.anchor);
            anchors_[frame.anchor] = Anchored{value, literal, std::nullopt, cost_of(value)};
        }
        add(std::move(value), std::move(literal));
    }

    // One member per key: the last value of a repeated key, at the place of the first.
    static void keep_last(Frame& frame) {
        std::unordered_map<std::string_view, std::size_t> first;
        first.reserve(frame.keys.size());
        std::vector<std::size_t> place(frame.keys.size());
        std::size_t unique = 0;
        for (std::size_t i = 0; i < frame.keys.size(); ++i) {
            auto [found, inserted] = first.emplace(frame.keys[i], unique);
            if (inserted) ++unique;
            place[i] = found->second;
        }
        if (unique == frame.keys.size()) return;
        Frame out{frame.is_map, frame.anchor, std::vector<std::string>(unique), std::vector<Content>(unique),
                  std::vector<Content>(unique), frame.any_literal};
        for (std::size_t i = 0; i < frame.keys.size(); ++i) {
            out.keys[place[i]] = frame.keys[i];
            out.values[place[i]] = std::move(frame.values[i]);
            out.literals[place[i]] = std::move(frame.literals[i]);
        }
        frame = std::move(out);
    }

    std::string_view text_;
    std::vector<Frame> stack_;
    std::optional<YamlDocument> root_;
    std::unordered_map<YAML::anchor_t, Anchored> anchors_;
    std::unordered_set<YAML::anchor_t> open_anchors_;
    std::size_t alias_budget_;
    int documents_ = 0;
    std::optional<std::string> refusal_;
};

}  // namespace

std::expected<YamlDocument, std::string> read_yaml(std::string_view text) {
    TextBuffer buffer(text);
    std::istream stream(&buffer);
    Builder builder(text);
    try {
        YAML::Parser parser(stream);
        const bool any = parser.HandleNextDocument(builder);
        if (builder.refusal()) return std::unexpected(*builder.refusal());
        if (!any || !builder.has_root()) return std::unexpected(std::string("the text holds no document"));
        parser.HandleNextDocument(builder);
        if (builder.refusal()) return std::unexpected(*builder.refusal());
    } catch (const YAML::Exception& error) {
        return std::unexpected(error_text(error.mark, error.msg));
    }
    return builder.take();
}

}  // namespace brimlet::openapi
