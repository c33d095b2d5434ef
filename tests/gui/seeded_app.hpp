#pragma once

// Something for every export and file dialog to act on, stored before the window opens.

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "storage/collections.hpp"
#include "storage/environments.hpp"
#include "storage/history.hpp"
#include "ui/boot.hpp"
#include "ui/handlers/history.hpp"

namespace brimlet::test {

// The collection "Shop" with the request "orders", a history entry that sent a bearer token, and the environment
// "dev" with the variable TOKEN; the lists of the state reloaded from them.
inline ::testing::AssertionResult seed_one_of_each(BootedApp& app) {
    auto collections = create_collection(app.services.db, "Shop");
    if (!collections || collections->empty()) return ::testing::AssertionFailure() << "no collection";
    NewSavedRequest request;
    request.collection_id = collections->front().id;
    request.name = "orders";
    request.method = "GET";
    request.url = "https://shop.test/orders";
    if (!insert_request(app.services.db, request)) return ::testing::AssertionFailure() << "no request";
    if (!insert_history(app.services.db, "GET", "https://shop.test/orders", 200, 5,
                        std::string(R"({"headers":[["Authorization","Bearer t0ken"]]})"), std::nullopt)) {
        return ::testing::AssertionFailure() << "no history entry";
    }
    reload_history_entries(app.state, app.services);
    auto id = insert_environment(app.services.db, "dev");
    if (!id || !update_environment(app.services.db, static_cast<std::int32_t>(*id), "dev", {{"TOKEN", "t0ken"}},
                                   std::nullopt, {})) {
        return ::testing::AssertionFailure() << "no environment";
    }
    app.state.environments = *list_environments(app.services.db);
    app.state.environment_editor.environments = app.state.environments;
    return ::testing::AssertionSuccess();
}

}  // namespace brimlet::test
