#include "json/text_pretty_prefix.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "json/error.hpp"
#include "json/json.hpp"
#include "util/hex_digit.hpp"
#include "util/utf8.hpp"

namespace brimlet::json {

namespace {

// What a byte inside a string asks for: 0 nothing (plain ASCII), 1 the closing quote, 2 an escape, 3 refusal (a
// control character), 4 a UTF-8 sequence to check.
constexpr std::array<std::uint8_t, 256> kStringByte = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 0x20; ++c) classes[static_cast<std::size_t>(c)] = 3;
    classes['"'] = 1;
    classes['\\'] = 2;
    for (int c = 0x80; c < 0x100; ++c) classes[static_cast<std::size_t>(c)] = 4;
    return classes;
}();

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The power of ten of a number's first significant digit: above 0 for an overflow, below for an underflow.
long magnitude(std::string_view token) {
    if (token.front() == '-') token.remove_prefix(1);
    const std::size_t e = token.find_first_of("eE");
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = token.substr(e + 1);
        const bool negative = digits.front() == '-';
        if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
        // An exponent too large for a long is far beyond any double either way.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc()) exponent = 1000000;
        if (negative) exponent = -exponent;
        token = token.substr(0, e);
    }
    const std::size_t point = token.find('.');
    const std::string_view whole = token.substr(0, point);
    if (const std::size_t first = whole.find_first_not_of('0'); first != std::string_view::npos)
        return exponent + static_cast<long>(whole.size() - first) - 1;
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : token.substr(point + 1);
    return exponent - static_cast<long>(fraction.find_first_not_of('0')) - 1;
}

// A number token as dump_pretty writes the value nlohmann reads from it; none for a double beyond the range.
std::optional<std::string> number_text(std::string_view token, bool integer) {
    if (integer) {
        if (token.front() == '-') {
            std::int64_t value = 0;
            if (std::from_chars(token.data(), token.data() + token.size(), value).ec == std::errc())
                return fmt::format("{}", value);
        } else {
            std::uint64_t value = 0;
            if (std::from_chars(token.data(), token.data() + token.size(), value).ec == std::errc())
                return fmt::format("{}", value);
        }
    }
    // Beyond 64 bits an integer is read as a double, as any other number.
    double value = 0;
    const auto read = std::from_chars(token.data(), token.data() + token.size(), value);
    if (read.ec == std::errc::result_out_of_range) {
        if (magnitude(token) > 0) return std::nullopt;
        value = token.front() == '-' ? -0.0 : 0.0;
    } else if (read.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return float_text(value);
}

class PrettyPrefix {
public:
    PrettyPrefix(std::string_view text, std::size_t limit)
        : p_(text.data()), end_(text.data() + text.size()), limit_(limit) {}

    std::optional<std::string> run() {
        if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") p_ += 3;
        // Written while the beginning is short of the limit; past it the rest is only read, by the same steps
        // without the writing.
        bool after_value = false;
        Step step = limit_ > 0 ? scan<true>(after_value) : Step::Full;
        if (step == Step::Full) step = scan<false>(after_value);
        if (step != Step::Done) return std::nullopt;
        const char* p = p_;
        while (p != end_ && is_blank(*p)) ++p;
        if (p != end_ && *p != '\0') return std::nullopt;
        return std::move(out_);
    }

private:
    enum class Step { Done, Failed, Full };

    bool writing() const { return out_.size() < limit_; }
    void put(std::string_view text) {
        if (writing()) out_.append(text.substr(0, limit_ - out_.size()));
    }
    void new_line() {
        put("\n");
        out_.append(std::min(levels_.size() * 2, limit_ - std::min(limit_, out_.size())), ' ');
    }

    // One value and every value nested in it, without recursion (a deep nesting only grows `levels_`), from a
    // value's start or, with `after_value`, from its end. Works on a local pointer: a member would be stored back
    // at every byte read, since the bytes could alias it. Writing stops with Full at the next value's start or
    // end once the limit is reached, `after_value` saying which.
    template <bool Write>
    Step scan(bool& after_value) {
        const char* p = p_;
        const char* const end = end_;
        const auto at_end = [&] { return p == end || *p == '\0'; };  // a NUL outside strings ends the text
        const auto skip_blanks = [&] {
            while (p != end && is_blank(*p)) ++p;
        };
        const auto skip_digits = [&] {
            while (p != end && is_digit(*p)) ++p;
        };
        const auto hex4 = [&]() -> std::optional<char32_t> {
            if (end - p < 4) return std::nullopt;
            char32_t code = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hex_digit_value(*p++);
                if (digit < 0) return std::nullopt;
                code = code * 16 + static_cast<char32_t>(digit);
            }
            return code;
        };
        // A string at its opening quote, read whole; while writing, its text is decoded up to the limit (a UTF-8
        // sequence never cut, which would be written as U+FFFD) and written escaped. A text cut at the limit is
        // longer than what is left to write, so its closing quote never reaches the beginning.
        const auto string = [&]() -> bool {
            ++p;
            if constexpr (Write) decoded_.clear();
            const auto keep = [&](std::string_view text, bool ascii) {
                if constexpr (Write) {
                    if (decoded_.size() < limit_) decoded_.append(ascii ? text.substr(0, limit_ - decoded_.size()) : text);
                }
            };
            for (;;) {
                const char* run = p;
                while (p != end && kStringByte[static_cast<unsigned char>(*p)] == 0) ++p;
                keep(std::string_view(run, static_cast<std::size_t>(p - run)), true);
                if (p == end) return false;
                switch (kStringByte[static_cast<unsigned char>(*p)]) {
                    case 1:
                        ++p;
                        if constexpr (Write) {
                            std::string quoted;
                            append_json_string(quoted, decoded_);
                            put(quoted);
                        }
                        return true;
                    case 2: {
                        ++p;
                        if (p == end) return false;
                        char plain = 0;
                        switch (*p++) {
                            case '"': plain = '"'; break;
                            case '\\': plain = '\\'; break;
                            case '/': plain = '/'; break;
                            case 'b': plain = '\b'; break;
                            case 'f': plain = '\f'; break;
                            case 'n': plain = '\n'; break;
                            case 'r': plain = '\r'; break;
                            case 't': plain = '\t'; break;
                            case 'u': {
                                auto first = hex4();
                                if (!first || (*first >= 0xDC00 && *first <= 0xDFFF)) return false;
                                char32_t code = *first;
                                if (code >= 0xD800 && code <= 0xDBFF) {
                                    if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return false;
                                    p += 2;
                                    auto second = hex4();
                                    if (!second || *second < 0xDC00 || *second > 0xDFFF) return false;
                                    code = 0x10000 + ((code - 0xD800) << 10) + (*second - 0xDC00);
                                }
                                if constexpr (Write) {
                                    if (decoded_.size() < limit_) append_utf8(decoded_, code);
                                }
                                continue;
                            }
                            default: return false;
                        }
                        keep(std::string_view(&plain, 1), true);
                        break;
                    }
                    case 3: return false;
                    default: {
                        const Utf8Step step = utf8_step(std::string_view(p, static_cast<std::size_t>(end - p)));
                        if (step.status != Utf8Status::Valid) return false;
                        keep(std::string_view(p, step.length), false);
                        p += step.length;
                    }
                }
            }
        };
        // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
        const auto number = [&]() -> bool {
            const char* start = p;
            if (p != end && *p == '-') ++p;
            if (p == end || !is_digit(*p)) return false;
            const char* int_start = p;
            if (*p == '0') {
                ++p;
            } else {
                skip_digits();
            }
            const auto int_digits = static_cast<std::size_t>(p - int_start);
            bool integer = true;
            if (p != end && *p == '.') {
                ++p;
                if (p == end || !is_digit(*p)) return false;
                skip_digits();
                integer = false;
            }
            bool exponent = false;
            if (p != end && (*p == 'e' || *p == 'E')) {
                ++p;
                if (p != end && (*p == '+' || *p == '-')) ++p;
                if (p == end || !is_digit(*p)) return false;
                skip_digits();
                exponent = true;
                integer = false;
            }
            const std::string_view token(start, static_cast<std::size_t>(p - start));
            // Without an exponent, no more than 308 digits before the point stay below the largest double: only
            // the others can overflow, which refuses the whole text.
            if constexpr (!Write) {
                if (!exponent && int_digits < 309) return true;
            }
            auto text = number_text(token, integer);
            if (!text) return false;
            if constexpr (Write) put(*text);
            return true;
        };
        const auto literal = [&](std::string_view word) -> bool {
            if (static_cast<std::size_t>(end - p) < word.size() || std::string_view(p, word.size()) != word) return false;
            p += word.size();
            if constexpr (Write) put(word);
            return true;
        };
        // "key": before a member's value.
        const auto key = [&]() -> bool {
            skip_blanks();
            if (at_end() || *p != '"' || !string()) return false;
            skip_blanks();
            if (at_end() || *p != ':') return false;
            ++p;
            if constexpr (Write) put(": ");
            return true;
        };
        const auto stop = [&](Step step) {
            p_ = p;
            return step;
        };

        for (;;) {
            if (!after_value) {
                if constexpr (Write) {
                    if (!writing()) return stop(Step::Full);
                }
                skip_blanks();
                if (at_end()) return stop(Step::Failed);
                const char c = *p;
                bool read = true;
                if (c == '{' || c == '[') {
                    const bool object = c == '{';
                    ++p;
                    skip_blanks();
                    if (p != end && *p == (object ? '}' : ']')) {
                        ++p;
                        if constexpr (Write) put(object ? "{}" : "[]");
                    } else {
                        if constexpr (Write) put(object ? "{" : "[");
                        levels_.push_back({object});
                        if constexpr (Write) new_line();
                        if (object && !key()) return stop(Step::Failed);
                        continue;
                    }
                } else if (c == '"') {
                    read = string();
                } else if (c == 't') {
                    read = literal("true");
                } else if (c == 'f') {
                    read = literal("false");
                } else if (c == 'n') {
                    read = literal("null");
                } else {
                    read = number();
                }
                if (!read) return stop(Step::Failed);
                after_value = true;
            }
            // After a whole value: a comma opens the next element, a closing bracket ends the level.
            if constexpr (Write) {
                if (!writing()) return stop(Step::Full);
            }
            if (levels_.empty()) return stop(Step::Done);
            skip_blanks();
            if (at_end()) return stop(Step::Failed);
            const bool object = levels_.back().object;
            if (*p == ',') {
                ++p;
                if constexpr (Write) {
                    put(",");
                    new_line();
                }
                if (object && !key()) return stop(Step::Failed);
                after_value = false;
                continue;
            }
            if (*p != (object ? '}' : ']')) return stop(Step::Failed);
            ++p;
            levels_.pop_back();
            if constexpr (Write) {
                new_line();
                put(object ? "}" : "]");
            }
        }
    }

    struct Level {
        bool object;
    };

    const char* p_;
    const char* end_;
    std::size_t limit_;
    std::string out_;
    std::string decoded_;
    std::vector<Level> levels_;
};

}  // namespace

std::optional<std::string> text_to_pretty_prefix(std::string_view text, std::size_t bytes) {
    return PrettyPrefix(text, bytes).run();
}

}  // namespace brimlet::json
