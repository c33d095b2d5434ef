/*
 * Boots the application for the UI tests, on a database in memory or on file, builds environment
 * records and runs the tasks that updates return. A failed boot becomes an exception, so a test
 * stops at its set-up.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "support/fake_secret_store.hpp"
#include "support/ui_queue.hpp"
#include "ui/boot.hpp"
#include "ui/app_update.hpp"
#include "ui/message.hpp"

namespace brimlet::test {

inline BootedApp boot_in_memory(const SecretStore& store) {
    auto app = app_from_database(OpenedDatabase{open_memory_database(), false}, store);
    if (!app) throw std::runtime_error(app_error_display(app.error()));
    return std::move(*app);
}

// Boot on a database file in `data_folder`, made there when missing.
inline BootedApp boot_on_file(const std::filesystem::path& data_folder, const SecretStore& store) {
    auto db = open_file_database(data_folder);
    if (!db) throw std::runtime_error(app_error_display(db.error()));
    auto booted = app_from_database(OpenedDatabase{std::move(*db), true}, store);
    if (!booted) throw std::runtime_error(app_error_display(booted.error()));
    return std::move(*booted);
}

inline EnvironmentRecord environment(std::int32_t id, std::string name, StoredPairs variables = {},
                                     std::optional<std::string> default_endpoint = std::nullopt) {
    return EnvironmentRecord{id, std::move(name), std::move(variables), std::move(default_endpoint), {}};
}

// Runs a task on a real runtime and returns the messages it delivered (at most one).
inline std::vector<Message> run_task(AppTask task) {
    // Destroyed after the queue. The sink shares ownership of the queue's state, so a delivery
    // that comes late still has somewhere to land.
    runtime::Runtime runtime;
    UiQueue<Message> queue;
    runtime::spawn(runtime, std::move(task), queue.sink());
    // The result is ignored: a task that delivers nothing in time gives an empty vector, which
    // callers catch by asserting the size.
    queue.wait_for(1, std::chrono::seconds(10));
    return queue.drain();
}

}  // namespace brimlet::test
