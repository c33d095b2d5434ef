/*
 * Runs the record codecs over the document with a SpecReader. One ReferenceBook goes along for the
 * whole read, carrying the path item callback and a budget that charge draws on.
 */
#include "openapi/deserialize.hpp"

#include "openapi/spec_records.hpp"

namespace brimlet::openapi {

json::Expected<std::shared_ptr<const Schema>> SchemaBoxCodec::read(SpecReader& source) {
    // Null gives an empty pointer and no error, so users of the box must test it.
    if (std::holds_alternative<json::Content::Null>(source.content().value)) return std::shared_ptr<const Schema>();
    auto schema = json::Codec<Schema>::read(source);
    if (!schema) return json::fail(std::move(schema.error()));
    return std::make_shared<const Schema>(std::move(*schema));
}

// A document costing 1,000 gets a budget of 252,000.
ReferenceBook::ReferenceBook(const json::Content& document)
    : remaining(2 * json::copy_cost(document) + 250'000) {}

bool ReferenceBook::charge(const json::Content& target) {
    if (exhausted) return false;
    // The cost is computed once per target, keyed by its address, so the document must not move.
    // It is still deducted on every call: a target costing 100 charged three times takes 300.
    auto [known, added] = target_costs.try_emplace(&target, 0);
    if (added) known->second = json::copy_cost(target);
    if (known->second > remaining) {
        // Stays set, so even a cheaper target is refused afterwards.
        exhausted = true;
        return false;
    }
    remaining -= known->second;
    return true;
}

json::Expected<OpenApiSpec> deserialize_openapi_spec(ValueView document,
                                                     std::function<void(std::string path, PathItem item)> take_path_item) {
    if (!document.value) return json::fail(json::invalid_type(json::unexpected::null, "struct OpenApiSpec"));
    ReferenceBook book(*document.value);
    book.take_path_item = std::move(take_path_item);
    SpecReader reader(document, document, &book);
    auto spec = json::Codec<OpenApiSpec>::read(reader);
    // Members read leniently drop a failure, but a spent budget fails the whole description.
    if (book.exhausted) return json::fail(json::custom(std::string(references_beyond_limit)));
    return spec;
}

}  // namespace brimlet::openapi
