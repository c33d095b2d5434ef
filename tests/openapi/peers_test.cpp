// Real descriptions: each is validated by swagger-parser first, so that a rejection is known to be ours; then the
// requests generated must be the description's (path, method) operations, one each.

#include <gtest/gtest.h>

#include <filesystem>

#include "util/app_error.hpp"
#include "openapi/collection_generator.hpp"
#include "openapi/parse.hpp"
#include "support/openapi_peer.hpp"
#include "support/temp_dir.hpp"
#include "ui/views/generated_collection.hpp"
#include "ui/views/openapi_collection.hpp"

namespace brimlet::openapi {
namespace {

// The macro has to be defined by the build as the directory that holds openapi/fixtures.
const std::filesystem::path fixtures = std::filesystem::path(BRIMLET_TEST_SOURCE_DIR) / "openapi" / "fixtures";

using test::file_text;
using test::validated_operations;

// Stops at the generated collection, before request documents are made, because the comparison of
// JSON and YAML works on that form. A failed read gives an empty collection, so the counts that
// follow fail as well.
OpenApiCollection generated(const std::filesystem::path& file) {
    auto spec = consume_openapi_text(file_text(file));
    EXPECT_TRUE(spec.has_value()) << file << ": " << (spec ? "" : app_error_display(spec.error()));
    return spec ? generate_openapi_collection(*spec) : OpenApiCollection{};
}

// As the import stores it: request documents.
GeneratedCollection imported(const std::filesystem::path& file) { return brimlet::generated_collection(generated(file)); }

// How many requests the import stores for the collection.
std::size_t stored_requests(const OpenApiCollection& collection) {
    // Counts after the last conversion, so a request lost on the way to storage is noticed too.
    // The stored list also covers requests that sit in folders. A failed conversion counts as 0.
    auto stored = imported_collection(brimlet::generated_collection(collection));
    EXPECT_TRUE(stored);
    return stored ? stored->requests.size() : 0;
}

// Searches the root first and then each folder, and returns the first match if a name occurs
// twice. The pointer leads into the collection passed in, so that must be a variable that outlives
// it, not a temporary.
const GeneratedRequest* find_request(const GeneratedCollection& collection, std::string_view name) {
    for (const auto& request : collection.requests) {
        if (request.name == name) return &request;
    }
    for (const auto& folder : collection.folders) {
        for (const auto& request : folder.requests) {
            if (request.name == name) return &request;
        }
    }
    return nullptr;
}

void expect_same(const std::vector<OpenApiRequest>& a, const std::vector<OpenApiRequest>& b) {
    // A failed ASSERT leaves only this helper; the calling test goes on. It has to come before the
    // loop, which indexes both lists by the length of the first.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        // Compares the whole request. The bodies are printed because two requests of the same name
        // may differ there alone.
        EXPECT_TRUE(a[i] == b[i]) << a[i].name << "\n" << a[i].json_body.value_or("") << "\n"
                                  << b[i].json_body.value_or("");
    }
}

void expect_same(const OpenApiCollection& a, const OpenApiCollection& b) {
    EXPECT_EQ(a.name, b.name);
    expect_same(a.requests, b.requests);
    ASSERT_EQ(a.folders.size(), b.folders.size());
    // Folders are compared by position, so a different order counts as a difference even when the
    // contents agree.
    for (std::size_t i = 0; i < a.folders.size(); ++i) {
        EXPECT_EQ(a.folders[i].name, b.folders[i].name);
        expect_same(a.folders[i].requests, b.folders[i].requests);
    }
}

TEST(OpenApiPeers, FixturesGiveOneRequestPerOperation) {
    for (const char* name : {"petstore.yaml", "petstore-swagger.json", "tree-31.yaml"}) {
        const std::size_t operations = validated_operations(fixtures / name);
        // Without this, a validator that counted nothing and an import that stored nothing would
        // agree at 0 and pass.
        EXPECT_GT(operations, 0u);
        EXPECT_EQ(stored_requests(generated(fixtures / name)), operations) << name;
    }
}

TEST(OpenApiPeers, PetstoreRequests) {
    const GeneratedCollection collection = imported(fixtures / "petstore.yaml");
    EXPECT_EQ(collection.name, "Petstore (OpenAPI)");
    // The untagged requests' folder, default, is sorted among the tagged ones by name.
    ASSERT_EQ(collection.folders.size(), 3u);
    EXPECT_EQ(collection.folders[0].name, "default");
    EXPECT_EQ(collection.folders[1].name, "pets");
    EXPECT_EQ(collection.folders[2].name, "store");

    const GeneratedRequest* list = find_request(collection, "listPets");
    ASSERT_NE(list, nullptr);
    // A parameter with no value to offer still appears in the query, as page with nothing after
    // the equals sign.
    EXPECT_EQ(list->document.url, "https://eu.petstore.test/v1/pets?limit=20&page=");

    const GeneratedRequest* create = find_request(collection, "Create a pet");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->document.body.body_editor.text,
              "{\n  \"born\": \"2024-01-01\",\n  \"name\": \"string\",\n  \"owner\": {\n"
              "    \"email\": \"user@example.com\",\n    \"pets\": []\n  }\n}");

    const GeneratedRequest* get = find_request(collection, "GetPets");
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->document.url, "https://eu.petstore.test/v1/pets/{{petId}}");
    EXPECT_NE(find_request(collection, "DeletePets"), nullptr);
    EXPECT_NE(find_request(collection, "RequestHealth"), nullptr);
}

TEST(OpenApiPeers, SwaggerPetstoreRequests) {
    const GeneratedCollection collection = imported(fixtures / "petstore-swagger.json");
    const GeneratedRequest* add = find_request(collection, "addPet");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->document.url, "https://petstore.swagger.test/v2/pet");
    EXPECT_EQ(add->document.body.body_editor.text,
              "{\n  \"category\": {\n    \"id\": 0,\n    \"name\": \"string\"\n  },\n  \"id\": 0,\n"
              "  \"name\": \"doggie\",\n  \"photoUrls\": [\n    \"https://example.com\"\n  ],\n"
              "  \"status\": \"string\"\n}");
    const GeneratedRequest* find = find_request(collection, "findPetsByStatus");
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->document.url, "https://petstore.swagger.test/v2/pet/findByStatus?status=");
}

TEST(OpenApiPeers, GitHubDescriptionInJsonAndYaml) {
    const std::filesystem::path json_file = test::github_description();
    // An ASSERT, as every later step reads this file and would only add misleading failures.
    ASSERT_TRUE(std::filesystem::exists(json_file));
    const std::size_t operations = validated_operations(json_file);
    // A lower bound, so that a cut or wrong description cannot pass by having few operations on
    // both sides.
    EXPECT_GT(operations, 1000u);

    const OpenApiCollection from_json = generated(json_file);
    EXPECT_EQ(stored_requests(from_json), operations);

    // The directory object must live until the YAML file has been read, so it is declared ahead of
    // both steps.
    test::TempDir dir;
    const std::filesystem::path yaml_file = dir.path / "api.github.com.yaml";
    // The YAML text is made from the same JSON file, so any difference below comes from how the
    // two forms are read.
    test::write_yaml_form(json_file, yaml_file);
    const OpenApiCollection from_yaml = generated(yaml_file);
    EXPECT_EQ(stored_requests(from_yaml), operations);
    // Equal counts would not reveal a changed name, body or order; this compares them request by
    // request.
    expect_same(from_json, from_yaml);
}

}  // namespace
}  // namespace brimlet::openapi
