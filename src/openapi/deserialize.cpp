#include "openapi/deserialize.hpp"

#include "openapi/spec_records.hpp"

namespace brimlet::openapi {

json::Expected<std::shared_ptr<const Schema>> SchemaBoxCodec::read(SpecReader& source) {
    if (std::holds_alternative<json::Content::Null>(source.content().value)) return std::shared_ptr<const Schema>();
    auto schema = json::Codec<Schema>::read(source);
    if (!schema) return json::fail(std::move(schema.error()));
    return std::make_shared<const Schema>(std::move(*schema));
}

json::Expected<OpenApiSpec> deserialize_openapi_spec(ValueView document) {
    if (!document.value) return json::fail(json::invalid_type(json::unexpected::null, "struct OpenApiSpec"));
    SpecReader reader(document, document);
    return json::Codec<OpenApiSpec>::read(reader);
}

}  // namespace brimlet::openapi
