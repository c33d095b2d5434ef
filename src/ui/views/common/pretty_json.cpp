#include "ui/views/common/pretty_json.hpp"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

namespace brimlet {

namespace {

using Json = nlohmann::json;

// A scalar, or a key as a string, as nlohmann's dump writes it inside the pretty text.
std::string scalar_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The pretty text of a value, written only up to `limit` bytes and without recursion: a deep nesting grows the stack
// of open containers alone, and the indentation of lines past the limit is never written.
class PrettyWriter {
public:
    explicit PrettyWriter(std::size_t limit) : limit_(limit) {}

    std::string write(const Json& root) {
        start(root);
        while (!open_.empty() && room()) {
            Level& level = open_.back();
            if (level.next == level.container->cend()) {
                const bool object = level.container->is_object();
                open_.pop_back();
                new_line();
                put(object ? "}" : "]");
                continue;
            }
            if (level.next != level.container->cbegin()) put(",");
            new_line();
            if (level.container->is_object()) {
                put(scalar_text(Json(level.next.key())));
                put(": ");
            }
            const Json& value = *level.next;
            ++level.next;
            start(value);
        }
        return std::move(out_);
    }

private:
    struct Level {
        const Json* container;
        Json::const_iterator next;
    };

    bool room() const { return out_.size() < limit_; }
    void put(std::string_view text) {
        if (room()) out_.append(text.substr(0, limit_ - out_.size()));
    }
    // A line break and two spaces for each open level, as far as the limit lets them.
    void new_line() {
        put("\n");
        if (room()) out_.append(std::min(open_.size() * 2, limit_ - out_.size()), ' ');
    }
    // A value's text, or the opening bracket of a container whose elements follow.
    void start(const Json& value) {
        if (!value.is_structured()) return put(scalar_text(value));
        if (value.empty()) return put(value.is_object() ? "{}" : "[]");
        put(value.is_object() ? "{" : "[");
        open_.push_back({&value, value.cbegin()});
    }

    std::size_t limit_;
    std::string out_;
    std::vector<Level> open_;
};

}  // namespace

std::optional<std::string> pretty_json_prefix(std::string_view text, std::size_t bytes) {
    // nlohmann::json keeps one member per key (the last) in key order, as the viewer shows objects.
    const Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return PrettyWriter(bytes).write(value);
}

std::optional<std::string> pretty_json(std::string_view text) { return pretty_json_prefix(text, std::string::npos); }

}  // namespace brimlet
