#pragma once

// For tests that run against a real Secret Service inside tests/services/keyring/run_keyring_tests.sh.

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "services/secret_store.hpp"
#include "support/process.hpp"

namespace brimlet::test {

// The phase the script runs: "unlocked", "locked", "hung", "without-keyring" or "absent"; empty outside the script.
inline std::string keyring_phase() {
    const char* value = std::getenv("BRIMLET_KEYRING_PHASE");
    return value != nullptr ? value : "";
}

// What the Secret Service holds for an account of the program, read with the desktop's own tool; nullopt when
// missing.
inline std::optional<std::string> secret_tool_lookup(const std::string& account) {
    ProcessResult result = run_process(
        {"secret-tool", "lookup", "service", std::string(secret_service_name), "account", account},
        std::chrono::seconds(20));
    if (result.exit_code != 0) return std::nullopt;
    return result.output;
}

}  // namespace brimlet::test
