#include "openapi/schema_example.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "json/json.hpp"
#include "util/overloaded.hpp"

namespace brimlet::openapi {

namespace {

// Deeper branches and values beyond this many nodes give nothing: a description may nest or share schemas so
// that one example would grow without bound.
constexpr int max_example_depth = 32;
constexpr std::size_t node_budget = 20'000;

void newline(std::string& out, int level) {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(2 * level), ' ');
}

// A value as pretty JSON at nesting `level`, its object members in ascending byte order of their keys (the last of
// a repeated key kept).
void append_sorted(std::string& out, const json::Content& content, int level) {
    std::visit(overloaded{
                   [&](const json::Content::Null&) { out += "null"; },
                   [&](bool b) { out += b ? "true" : "false"; },
                   [&](std::uint64_t u) { out += fmt::format("{}", u); },
                   [&](std::int64_t i) { out += fmt::format("{}", i); },
                   [&](double d) { out += std::isfinite(d) ? json::float_text(d) : "null"; },
                   [&](const std::string& text) { json::append_json_string(out, text); },
                   [&](const json::Content::Array& items) {
                       if (items.empty()) {
                           out += "[]";
                           return;
                       }
                       out += "[";
                       for (std::size_t i = 0; i < items.size(); ++i) {
                           if (i > 0) out += ",";
                           newline(out, level + 1);
                           append_sorted(out, items[i], level + 1);
                       }
                       newline(out, level);
                       out += "]";
                   },
                   [&](const json::Content::Object& entries) {
                       if (entries.empty()) {
                           out += "{}";
                           return;
                       }
                       std::vector<const json::ContentEntry*> order;
                       order.reserve(entries.size());
                       for (const auto& entry : entries) order.push_back(&entry);
                       std::stable_sort(order.begin(), order.end(),
                                        [](const auto* a, const auto* b) { return a->key < b->key; });
                       out += "{";
                       for (std::size_t i = 0; i < order.size(); ++i) {
                           if (i + 1 < order.size() && order[i + 1]->key == order[i]->key) continue;
                           if (out.back() != '{') out += ",";
                           newline(out, level + 1);
                           json::append_json_string(out, order[i]->key);
                           out += ": ";
                           append_sorted(out, order[i]->value, level + 1);
                       }
                       newline(out, level);
                       out += "}";
                   },
               },
               content.value);
}

std::string_view string_example(const std::optional<std::string>& format) {
    if (format == "date-time") return "2024-01-01T00:00:00Z";
    if (format == "date") return "2024-01-01";
    if (format == "uuid") return "550e8400-e29b-41d4-a716-446655440000";
    if (format == "email") return "user@example.com";
    if (format == "uri" || format == "url") return "https://example.com";
    return "string";
}

// Writes the pretty JSON text of an example as it goes, two spaces of indent per level.
// Each schema visited takes a node from both budgets; a value a schema gives as its example takes its own size
// (nodes and text bytes) from the description's, as a shared schema copies it into every example that uses it.
struct ExampleWriter {
    const SchemaMap* schemas;
    std::size_t body_nodes;         // left for this example
    std::size_t description_nodes;  // left for the whole description
    std::vector<const Schema*> expanding;  // the referenced schemas on the way down
    std::string out;

    void newline(int level) { openapi::newline(out, level); }

    // Appends the example of `schema` at nesting `level`; false, with nothing appended, when it has none.
    bool write(const Schema& schema, int depth, int level) {
        if (body_nodes == 0 || description_nodes == 0 || depth > max_example_depth) return false;
        --body_nodes;
        --description_nodes;
        if (schema.example) {
            const std::size_t cost = json::copy_cost(*schema.example);
            if (cost > description_nodes) return false;
            description_nodes -= cost;
            append_sorted(out, *schema.example, level);
            return true;
        }
        if (schema.ref && schemas) {
            const std::string& ref = *schema.ref;
            const std::size_t slash = ref.rfind('/');
            auto found = schemas->find(slash == std::string::npos ? ref : ref.substr(slash + 1));
            if (found != schemas->end()) {
                const Schema* target = &found->second;
                if (std::find(expanding.begin(), expanding.end(), target) != expanding.end()) return false;
                expanding.push_back(target);
                const bool written = write(*target, depth + 1, level);
                expanding.pop_back();
                return written;
            }
        }
        if (!schema.type) return false;
        const std::string& type = *schema.type;
        if (type == "string") {
            json::append_json_string(out, string_example(schema.format));
        } else if (type == "number" || type == "integer") {
            out += "0";
        } else if (type == "boolean") {
            out += "false";
        } else if (type == "array") {
            const std::size_t open = out.size();
            out += "[";
            newline(level + 1);
            if (schema.items && write(*schema.items, depth + 1, level + 1)) {
                newline(level);
                out += "]";
            } else {
                out.resize(open);
                out += "[]";
            }
        } else if (type == "object") {
            write_object(schema, depth, level);
        } else {
            return false;
        }
        return true;
    }

    // The members in ascending byte order of their names; properties without an example are left out.
    void write_object(const Schema& schema, int depth, int level) {
        const std::size_t open = out.size();
        out += "{";
        bool any = false;
        if (schema.properties) {
            std::vector<const Named<Schema>*> order;
            order.reserve(schema.properties->size());
            for (const auto& property : *schema.properties) order.push_back(&property);
            std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
            for (const auto* property : order) {
                const std::size_t member = out.size();
                if (any) out += ",";
                newline(level + 1);
                json::append_json_string(out, property->name);
                out += ": ";
                if (write(property->value, depth + 1, level + 1)) {
                    any = true;
                } else {
                    out.resize(member);
                }
            }
        }
        if (any) {
            newline(level);
            out += "}";
        } else {
            out.resize(open);
            out += "{}";
        }
    }
};

}  // namespace

ExampleBudget example_budget_for(const json::Content& description) {
    return ExampleBudget{node_budget + json::copy_cost(description)};
}

std::optional<std::string> example_from_schema(const Schema& schema, const SchemaMap* schemas, ExampleBudget& budget) {
    ExampleWriter writer{schemas, node_budget, budget.nodes, {}, {}};
    const bool written = writer.write(schema, 0, 0);
    budget.nodes = writer.description_nodes;
    if (!written) return std::nullopt;
    return std::move(writer.out);
}

std::string example_json_text(const json::Content& example) {
    std::string out;
    append_sorted(out, example, 0);
    return out;
}

}  // namespace brimlet::openapi
