/*
 * Returns the tool's output unaltered, within 20 seconds; a nonzero exit, including the -1 of a
 * timeout or failed start, gives no value.
 */
#include "support/secret_tool.hpp"

#include "services/secret_store.hpp"
#include "support/process.hpp"

namespace brimlet::test {

std::optional<std::string> secret_tool_lookup(const std::string& account) {
    ProcessResult result = run_process(
        {"secret-tool", "lookup", "service", std::string(secret_service_name), "account", account},
        std::chrono::seconds(20));
    if (result.exit_code != 0) return std::nullopt;
    return result.output;
}

}  // namespace brimlet::test
