#pragma once

// The OpenAPI peer of the tests (tests/peers/openapi_peer.js, after `npm ci` there): swagger-parser validates a
// description so that a rejection is known to be ours, js-yaml writes a description's YAML form, and
// @octokit/openapi ships GitHub's description.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace brimlet::test {

// Runs the peer with the arguments; a failure to run is a test failure carrying its output.
std::string run_openapi_peer(const std::vector<std::string>& args);

// Validates the description and returns its number of (path, method) operations.
std::size_t validated_operations(const std::filesystem::path& file);

// Where GitHub's description (JSON) is.
std::filesystem::path github_description();

// Writes the JSON description `json_file` as YAML to `yaml_file`.
void write_yaml_form(const std::filesystem::path& json_file, const std::filesystem::path& yaml_file);

std::string file_text(const std::filesystem::path& file);

}  // namespace brimlet::test
