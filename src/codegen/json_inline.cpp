/*
 * Decides whether a JSON text can be written out as a literal of the target language without its
 * value changing. The text runs through nlohmann's SAX parser into a checker that builds no
 * document, and a callback returning false ends the parse at the first problem. Scalars and
 * containers alike are counted as values, while a stack of key sets serves both to spot repeated
 * names and to measure nesting depth.
 */
#include "codegen/json_inline.hpp"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace brimlet {

namespace {

// Beyond this, neighbouring integers share a double: 2^53 + 1 reads back as 2^53. The limit itself
// is still accepted.
constexpr std::uint64_t kJavaScriptExactInteger = 9007199254740992ULL;  // 2^53
// json! expands one member at a time, several macro steps each, under a recursion limit of 128.
constexpr std::size_t kRustMacroValues = 24;
constexpr std::size_t kRustMacroDepth = 8;

// A decimal keeps its value through a double when it has at most 15 significant digits.
bool decimal_is_exact(const std::string& text, double value) {
    if (!std::isfinite(value)) return false;
    std::size_t end = text.find_first_of("eE");
    std::string mantissa = text.substr(0, end);
    std::string digits;
    for (char c : mantissa) {
        if (c >= '0' && c <= '9') digits += c;
    }
    // Zeros at either end are not significant: 0.00120 gives the digits 000120, first is 3 and
    // last is 4, so two digits count.
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return !std::signbit(value);  // zero; a negative zero prints as 0
    std::size_t last = digits.find_last_not_of('0');
    if (last - first + 1 > 15) return false;
    return value != 0.0;  // not rounded away to zero
}

class Checker : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit Checker(JsonCodeTarget target) : target_(target) {}

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t v) override {
        if (target_ == JsonCodeTarget::JavaScript) {
            // Negating as unsigned keeps the lowest 64-bit integer defined: its magnitude comes
            // out as 2^63, where a signed negation would overflow.
            std::uint64_t magnitude = v < 0 ? 0ULL - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            if (magnitude > kJavaScriptExactInteger) return fail();
        }
        return value();
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (target_ == JsonCodeTarget::JavaScript && v > kJavaScriptExactInteger) return fail();
        return value();
    }
    bool number_float(number_float_t v, const string_t& text) override {
        // The parser also reports integers too large for 64 bits here, so only the text tells them
        // from decimals.
        bool integer = text.find_first_of(".eE") == std::string::npos;
        // Past 64 bits an integer is exact only in Python.
        if (integer) return target_ == JsonCodeTarget::Python ? value() : fail();
        return decimal_is_exact(text, v) ? value() : fail();
    }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        if (!value()) return false;
        keys_.emplace_back();
        return deep_enough();
    }
    bool key(string_t& k) override {
        // In a JavaScript object literal this key sets the prototype instead of adding a member.
        if (target_ == JsonCodeTarget::JavaScript && k == "__proto__") return fail();
        // A name may recur in different objects, but not twice in the innermost open one.
        if (!keys_.back().insert(k).second) return fail();
        return true;
    }
    bool end_object() override {
        keys_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        if (!value()) return false;
        // An array has no keys; its empty set keeps the depth right and is popped in end_array, so
        // key() finds its own object's set on top.
        keys_.emplace_back();
        return deep_enough();
    }
    bool end_array() override {
        keys_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return fail(); }

    bool ok() const { return ok_; }

private:
    bool fail() {
        ok_ = false;
        return false;
    }
    // Containers count too, so [1, 2] uses three of Rust's 24 values.
    bool value() {
        ++values_;
        if (target_ == JsonCodeTarget::Rust && values_ > kRustMacroValues) return fail();
        return true;
    }
    bool deep_enough() {
        // Runs after the push, so the eighth level passes and the ninth fails.
        if (target_ == JsonCodeTarget::Rust && keys_.size() > kRustMacroDepth) return fail();
        return true;
    }

    JsonCodeTarget target_;
    std::vector<std::set<std::string>> keys_;
    std::size_t values_ = 0;
    bool ok_ = true;
};

}  // namespace

bool json_inlines_exactly(std::string_view json, JsonCodeTarget target) {
    Checker checker(target);
    // The last argument is strict mode: anything but whitespace after the value fails the parse.
    bool parsed = nlohmann::json::sax_parse(json, &checker, nlohmann::json::input_format_t::json, true);
    return parsed && checker.ok();
}

}  // namespace brimlet
