#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/process.hpp"

namespace brimlet::test {

// graphql-js served by graphql-http on a loopback port (tests/peers/graphql_server.mjs): "sample" is a small schema
// with resolvers, "github" GitHub's public schema. Stopped by its PID when the value goes.
struct GraphQLPeer {
    Process process;
    std::uint16_t port = 0;

    explicit GraphQLPeer(const std::string& schema) {
        const std::string peers = std::string(BRIMLET_TEST_SOURCE_DIR) + "/peers";
        process = spawn_process({"node", peers + "/graphql_server.mjs", schema}, SpawnOptions{.working_directory = peers});
        auto line = process.wait_for_line("listening on ", std::chrono::seconds(30));
        if (!line) throw std::runtime_error("the GraphQL peer did not start (run npm ci in tests/peers): " + process.output());
        port = static_cast<std::uint16_t>(std::stoi(line->substr(line->find("listening on ") + 13)));
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/graphql"; }
};

// One peer for a whole test suite: started by the suite's set-up, stopped by its tear-down; a start that failed
// leaves its reason for each test to report.
struct SharedGraphQLPeer {
    std::unique_ptr<GraphQLPeer> peer;
    std::string start_failure;

    void start(const std::string& schema) {
        try {
            peer = std::make_unique<GraphQLPeer>(schema);
        } catch (const std::exception& error) {
            start_failure = error.what();
        }
    }
    void stop() { peer.reset(); }
    explicit operator bool() const { return peer != nullptr; }
    const GraphQLPeer* operator->() const { return peer.get(); }
};

}  // namespace brimlet::test
