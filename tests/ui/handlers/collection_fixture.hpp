/*
 * Gives collection tests a booted application on a temporary database file, with helpers that act
 * as a user would and others that read the result. Changes go as messages through the update step,
 * which alters the sidebar state and the database. The readers look at the sidebar's loaded lists,
 * the toasts or the tables, so a test can compare what is shown with what is stored.
 */
#pragma once

#include <string>
#include <vector>

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "storage/collections.hpp"
#include "support/fake_secret_store.hpp"
#include "support/temp_dir.hpp"
#include "ui/boot.hpp"
#include "ui/app_fixture.hpp"
#include "ui/app_update.hpp"
#include "ui/message.hpp"

namespace brimlet::test {

// The application on a database file in a temporary folder; collection messages go through the update step.
struct CollectionFixture : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the application needs the folder
    // and the store, and closes its database before the folder goes.
    TempDir temp;
    FakeSecretStore secrets = make_fake_secret_store();
    BootedApp app = boot_on_file(temp.path, secrets.store);

    void send(CollectionMessage message) {
        // An empty task means that the message was finished within the update step, so a test can
        // check its effects at once.
        EXPECT_FALSE(app_update(app.state, app.services, message::Collection{std::move(message)}));
    }

    CollectionsSidebar& sidebar() { return app.state.collections_sidebar; }

    std::int32_t create(const std::string& name) {
        send(collection_msg::NewCollectionNameChanged{name});
        send(collection_msg::CreateCollection{});
        // The new id is found by name, so with duplicate names the first one listed is returned.
        for (const auto& collection : sidebar().collections) {
            if (collection.name == name) return collection.id;
        }
        ADD_FAILURE() << "no collection " << name;
        return 0;
    }
    std::int32_t create_folder(std::int32_t collection, std::optional<std::int32_t> parent, const std::string& name) {
        send(collection_msg::StartNewFolder{collection, parent});
        send(collection_msg::NewFolderNameChanged{name});
        send(collection_msg::CreateFolder{});
        // Read from the database because the sidebar holds only loaded contents. The parent is
        // compared too, since folders under different parents may share a name.
        auto folders = list_folders(app.services.db, collection);
        for (const auto& folder : *folders) {
            if (folder.name == name && folder.parent_folder_id == parent) return folder.id;
        }
        ADD_FAILURE() << "no folder " << name;
        return 0;
    }
    void open(std::int32_t collection) {
        // The message toggles, so sending it for an open collection would close it. In that case
        // nothing is sent and the selection stays as it was.
        if (!sidebar().expanded_collections.contains(collection)) send(collection_msg::ToggleCollection{collection});
    }

    std::vector<std::string> collection_names() {
        std::vector<std::string> names;
        for (const auto& collection : sidebar().collections) names.push_back(collection.name);
        return names;
    }
    std::vector<std::string> folder_names() {
        std::vector<std::string> names;
        for (const auto& folder : sidebar().folders) names.push_back(folder.name);
        return names;
    }
    std::vector<std::string> request_names(std::optional<std::int32_t> folder = std::nullopt, bool any = true) {
        std::vector<std::string> names;
        for (const auto& request : sidebar().requests) {
            // The folder counts only when `any` is false; then std::nullopt means the collection's
            // root.
            if (any || request.fields.folder_id == folder) names.push_back(request.fields.name);
        }
        return names;
    }
    std::vector<std::string> toast_texts() const {
        std::vector<std::string> texts;
        for (const auto& toast : app.state.toasts.items) texts.push_back(toast.text);
        return texts;
    }
    std::int64_t count(const std::string& sql) {
        SQLite::Statement query(app.services.db.connection, sql);
        // The statement must yield a row, as SELECT COUNT(*) does even on an empty table.
        query.executeStep();
        return query.getColumn(0).getInt64();
    }
};

}  // namespace brimlet::test
