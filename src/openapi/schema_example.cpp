#include "openapi/schema_example.hpp"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json.hpp"
#include "util/overloaded.hpp"

namespace brimlet::openapi {

namespace {

using Json = nlohmann::ordered_json;

// Deeper branches and values beyond this many nodes give nothing: a description may nest or share schemas so
// that one example would grow without bound.
constexpr int max_depth = 32;
constexpr std::size_t node_budget = 20'000;

// A value with object members in ascending byte order of their keys.
Json sorted_json(const json::Content& content) {
    return std::visit(overloaded{
                          [](const json::Content::Null&) { return Json(nullptr); },
                          [](bool b) { return Json(b); },
                          [](std::uint64_t u) { return Json(u); },
                          [](std::int64_t i) { return Json(i); },
                          [](double d) { return Json(d); },
                          [](const std::string& s) { return Json(s); },
                          [](const json::Content::Array& items) {
                              Json out = Json::array();
                              for (const auto& item : items) out.push_back(sorted_json(item));
                              return out;
                          },
                          [](const json::Content::Object& entries) {
                              std::vector<const json::ContentEntry*> order;
                              order.reserve(entries.size());
                              for (const auto& entry : entries) order.push_back(&entry);
                              std::stable_sort(order.begin(), order.end(),
                                               [](const auto* a, const auto* b) { return a->key < b->key; });
                              Json out = Json::object();
                              for (const auto* entry : order) out[entry->key] = sorted_json(entry->value);
                              return out;
                          },
                      },
                      content.value);
}

Json string_example(const std::optional<std::string>& format) {
    if (format == "date-time") return "2024-01-01T00:00:00Z";
    if (format == "date") return "2024-01-01";
    if (format == "uuid") return "550e8400-e29b-41d4-a716-446655440000";
    if (format == "email") return "user@example.com";
    if (format == "uri" || format == "url") return "https://example.com";
    return "string";
}

struct ExampleBuilder {
    const SchemaMap* schemas;
    std::vector<const Schema*> expanding;  // the referenced schemas on the way down
    std::size_t budget = node_budget;

    std::optional<Json> build(const Schema& schema, int depth) {
        if (budget == 0 || depth > max_depth) return std::nullopt;
        --budget;
        if (schema.example) return sorted_json(*schema.example);
        if (schema.ref && schemas) {
            const std::string& ref = *schema.ref;
            const std::size_t slash = ref.rfind('/');
            auto found = schemas->find(slash == std::string::npos ? ref : ref.substr(slash + 1));
            if (found != schemas->end()) {
                const Schema* target = &found->second;
                if (std::find(expanding.begin(), expanding.end(), target) != expanding.end()) return std::nullopt;
                expanding.push_back(target);
                auto value = build(*target, depth + 1);
                expanding.pop_back();
                return value;
            }
        }
        if (!schema.type) return std::nullopt;
        const std::string& type = *schema.type;
        if (type == "string") return string_example(schema.format);
        if (type == "number" || type == "integer") return Json(0);
        if (type == "boolean") return Json(false);
        if (type == "array") {
            Json out = Json::array();
            if (schema.items) {
                if (auto item = build(*schema.items, depth + 1)) out.push_back(std::move(*item));
            }
            return out;
        }
        if (type == "object") {
            Json out = Json::object();
            if (!schema.properties) return out;
            std::vector<const Named<Schema>*> order;
            for (const auto& property : *schema.properties) order.push_back(&property);
            std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
            for (const auto* property : order) {
                if (auto value = build(property->value, depth + 1)) out[property->name] = std::move(*value);
            }
            return out;
        }
        return std::nullopt;
    }
};

}  // namespace

std::optional<std::string> example_from_schema(const Schema& schema, const SchemaMap* schemas) {
    ExampleBuilder builder{schemas, {}};
    auto value = builder.build(schema, 0);
    if (!value) return std::nullopt;
    return json::dump_pretty(*value);
}

std::string example_json_text(const json::Content& example) { return json::dump_pretty(sorted_json(example)); }

}  // namespace brimlet::openapi
