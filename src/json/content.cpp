/*
 * Walks Content trees to name, measure or convert them. Naming looks at the top value alone, while
 * measuring and converting recurse through arrays and objects, as deep as the value is nested.
 * Both public conversions run the same template and differ in how the target type stores members.
 */
#include "json/content.hpp"

#include "json/error.hpp"
#include "util/overloaded.hpp"

namespace brimlet::json {

std::string describe(const Content& content) {
    // Scalars are shown with their value, but arrays and objects by kind only, so their contents
    // never swell a message.
    return std::visit(overloaded{
                          [](const Content::Null&) { return std::string(unexpected::null); },
                          [](bool b) { return unexpected::boolean(b); },
                          [](std::uint64_t u) { return unexpected::unsigned_integer(u); },
                          [](std::int64_t i) { return unexpected::signed_integer(i); },
                          [](double d) { return unexpected::floating(d); },
                          [](const std::string& s) { return unexpected::string(s); },
                          [](const Content::Array&) { return std::string(unexpected::sequence); },
                          [](const Content::Object&) { return std::string(unexpected::map); },
                      },
                      content.value);
}

std::size_t copy_cost(const Content& content) {
    // Each node counts 1, and a key adds its bytes but no node. {"ab":[true,"xyz"]} costs 1 + 2 +
    // (1 + 1 + 4) = 9.
    std::size_t cost = 1;
    if (const auto* text = std::get_if<std::string>(&content.value)) {
        cost += text->size();
    } else if (const auto* items = std::get_if<Content::Array>(&content.value)) {
        for (const Content& item : *items) cost += copy_cost(item);
    } else if (const auto* entries = std::get_if<Content::Object>(&content.value)) {
        for (const ContentEntry& entry : *entries) cost += entry.key.size() + copy_cost(entry.value);
    }
    return cost;
}

namespace {

template <class J>
J convert(const Content& content) {
    return std::visit(overloaded{
                          [](const Content::Null&) { return J(nullptr); },
                          [](bool b) { return J(b); },
                          [](std::uint64_t u) { return J(u); },
                          [](std::int64_t i) { return J(i); },
                          [](double d) { return J(d); },
                          [](const std::string& s) { return J(s); },
                          [](const Content::Array& items) {
                              // An empty array must stay [], and a default J would be null; the
                              // same goes for objects below.
                              J out = J::array();
                              for (const Content& item : items) out.push_back(convert<J>(item));
                              return out;
                          },
                          [](const Content::Object& entries) {
                              J out = J::object();
                              // operator[] adds a new key but finds an existing one, so a later
                              // duplicate overwrites in place. {"b":1,"a":2,"b":3} becomes
                              // {"b":3,"a":2} in ordered_json and {"a":2,"b":3} in json, which
                              // sorts.
                              for (const ContentEntry& entry : entries) out[entry.key] = convert<J>(entry.value);
                              return out;
                          },
                      },
                      content.value);
}

}  // namespace

nlohmann::ordered_json to_ordered_json(const Content& content) { return convert<nlohmann::ordered_json>(content); }
nlohmann::json to_json(const Content& content) { return convert<nlohmann::json>(content); }

}  // namespace brimlet::json
