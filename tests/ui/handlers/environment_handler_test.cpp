/*
 * Drives the environment editor by dispatching its messages as the UI would, then checks three
 * places that must agree: the editor's form and lists, the records in the database, and the toasts
 * shown to the user. The fixture's helpers create an environment, add variables to the one being
 * edited and read the stored records back. Messages that touch files open scripted dialogs and
 * finish later, so those tests call fake_dialogs() first, set dialog_path before the dispatch and
 * call apply_results() before looking at the outcome.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "scripted_file_dialogs.hpp"
#include "send_fixture.hpp"
#include "storage/environments.hpp"

namespace brimlet {
namespace {

struct EnvironmentHandler : test::SendFixture {
    // The answer the scripted dialogs give. Tests change it after fake_dialogs() has run, so the
    // dialogs have to look at this member when they open; nullopt plays the user cancelling.
    std::optional<std::string> dialog_path;
    std::vector<std::vector<FileFilter>> filters_seen;
    std::vector<std::string> names_seen;

    void fake_dialogs() {
        app.services.platform.file_dialogs = test::scripted_file_dialogs(dialog_path, filters_seen, names_seen);
    }

    void create(const std::string& name) {
        dispatch(env_msg::NewEnvironmentNameChanged{name});
        dispatch(env_msg::CreateEnvironment{});
    }
    // Works on the environment open in the editor. AddRow appends, so rows.back() is the new row,
    // and its id addresses the two edits that follow. Tests that need the variable stored dispatch
    // SaveEnvironment afterwards.
    void add_variable(const std::string& key, const std::string& value) {
        dispatch(env_msg::EnvironmentVariables{kv_msg::AddRow{}});
        const auto& rows = app.state.environment_editor.variable_table.rows;
        dispatch(env_msg::EnvironmentVariables{kv_msg::KeyChanged{rows.back().id, key}});
        dispatch(env_msg::EnvironmentVariables{kv_msg::ValueChanged{rows.back().id, value}});
    }
    // Reads the database afresh instead of trusting the app's copies. A failed read already fails
    // the test through EXPECT_TRUE; the empty list merely avoids dereferencing an error.
    std::vector<EnvironmentRecord> stored() {
        auto list = list_environments(app.services.db);
        EXPECT_TRUE(list);
        return list ? *list : std::vector<EnvironmentRecord>{};
    }
    std::string last_toast() const { return app.state.toasts.items.empty() ? std::string() : app.state.toasts.items.back().text; }
};

TEST_F(EnvironmentHandler, ANewEnvironmentShowsItsOwnEmptyRows) {
    create("dev");
    add_variable("host", "dev.example");
    dispatch(env_msg::SaveEnvironment{});
    create("prod");

    const EnvironmentEditor& editor = app.state.environment_editor;
    ASSERT_TRUE(editor.edited_environment);
    EXPECT_EQ(editor.edited_environment->name, "prod");
    EXPECT_TRUE(editor.variable_table.rows.empty());
    EXPECT_TRUE(editor.new_environment_name.empty());
    dispatch(env_msg::SaveEnvironment{});  // nothing of dev's goes into prod
    auto list = stored();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].variables, (StoredPairs{{"host", "dev.example"}}));
    EXPECT_TRUE(list[1].variables.empty());
    // The stored records, the app's list and the editor's own list must be equal after a save; a
    // handler that refreshes just one of them fails here.
    EXPECT_EQ(app.state.environments, list);
    EXPECT_EQ(editor.environments, list);
}

TEST_F(EnvironmentHandler, ATakenNameIsShownAndTheTypedNameStays) {
    // The same name is created twice, so the second attempt must leave one record and raise an
    // error toast.
    create("");
    create("");
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_TRUE(last_toast().starts_with("Error creating environment: ")) << last_toast();
    EXPECT_EQ(app.state.toasts.items.back().kind, ToastKind::Error);
    EXPECT_EQ(app.state.environment_editor.new_environment_name, "");

    create("dev");
    // Renames dev to the name the first environment already has. The clash is reported when the
    // form is saved.
    dispatch(env_msg::EnvironmentNameChanged{""});
    dispatch(env_msg::SaveEnvironment{});
    EXPECT_TRUE(last_toast().starts_with("Error saving environment: ")) << last_toast();
    EXPECT_EQ(app.state.environment_editor.edited_environment->name, "");  // the form keeps its edits
}

TEST_F(EnvironmentHandler, SavedEditsReachTheActiveEnvironmentAndDeletionEndsIt) {
    create("dev");
    add_variable("token", "old");
    dispatch(env_msg::SaveEnvironment{});
    // Copied by value, because the deletion below clears edited_environment while the id is still
    // needed.
    const std::int32_t id = app.state.environment_editor.edited_environment->id;
    dispatch(env_msg::SelectEnvironment{id});
    ASSERT_TRUE(app.state.active_environment);

    // The edits are made while this environment is the active one. Saving must also refresh the
    // active copy, or requests would go on using "old".
    dispatch(env_msg::EnvironmentVariables{
        kv_msg::ValueChanged{app.state.environment_editor.variable_table.rows[0].id, "new"}});
    dispatch(env_msg::EnvironmentVariables{
        kv_msg::ToggleSecret{app.state.environment_editor.variable_table.rows[0].id}});
    dispatch(env_msg::DefaultEndpointChanged{"https://api"});
    dispatch(env_msg::SaveEnvironment{});
    ASSERT_TRUE(app.state.active_environment);
    EXPECT_EQ(app.state.active_environment->variables, (StoredPairs{{"token", "new"}}));
    // Marking a variable secret adds its key to secret_keys, while the value itself stays in
    // variables with the others.
    EXPECT_EQ(app.state.active_environment->secret_keys, (std::vector<std::string>{"token"}));
    EXPECT_EQ(app.state.active_environment->default_endpoint, std::optional<std::string>("https://api"));

    // Deletion takes two messages. Asking sets up the confirmation, and confirming must clear
    // pending_delete along with the form.
    dispatch(env_msg::AskDeleteEnvironment{id});
    dispatch(env_msg::ConfirmDeleteEnvironment{id});
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(app.state.active_environment);
    EXPECT_FALSE(app.state.environment_editor.edited_environment);
    EXPECT_FALSE(app.state.environment_editor.pending_delete);
    EXPECT_EQ(app.state.environment_editor.variable_table, new_key_value_table("Add Variable"));
}

TEST_F(EnvironmentHandler, AReadOnlyDatabaseRefusesEveryChangeVisibly) {
    create("dev");
    const std::int32_t id = app.state.environment_editor.edited_environment->id;
    // With query_only on, SQLite refuses writes on this connection but still reads, so each change
    // below fails in the database itself.
    app.services.db.connection.exec("PRAGMA query_only = ON");
    // Drops any toast from the setup, so that positions 0 to 2 below match the three refused
    // changes in order.
    app.state.toasts.items.clear();

    create("other");
    dispatch(env_msg::SaveEnvironment{});
    dispatch(env_msg::ConfirmDeleteEnvironment{id});
    ASSERT_EQ(app.state.toasts.items.size(), 3u);
    EXPECT_TRUE(app.state.toasts.items[0].text.starts_with("Error creating environment: "));
    EXPECT_TRUE(app.state.toasts.items[1].text.starts_with("Error saving environment: "));
    EXPECT_TRUE(app.state.toasts.items[2].text.starts_with("Error deleting environment: "));
    EXPECT_EQ(app.state.environment_editor.new_environment_name, "other");
    ASSERT_TRUE(app.state.environment_editor.edited_environment);  // nothing was deleted, so the form stays
    EXPECT_EQ(app.state.environments.size(), 1u);

    // An environment deleted behind the form's back: the save says so instead of changing nothing quietly.
    app.services.db.connection.exec("PRAGMA query_only = OFF");
    // Goes straight to the database, so the form still holds the old id. SQLite counts an UPDATE
    // that matches no row as a success, so the handler has to notice the missing record by itself.
    app.services.db.connection.exec("DELETE FROM environments");
    dispatch(env_msg::SaveEnvironment{});
    EXPECT_EQ(last_toast(), fmt::format("Error saving environment: no environment with id {}", id));
}

TEST_F(EnvironmentHandler, ExportWritesTheFileAndCountsItsBytes) {
    fake_dialogs();
    // The name holds path separators. In the suggested file name both slashes become underscores
    // and the dots stay, giving dev_.._x.env, while the header inside the file keeps the name as
    // typed.
    create("dev/../x");
    // The last letter takes two bytes in UTF-8, so bytes and characters differ: the exported text
    // has 30 characters but 31 bytes, and the toast must say 31.
    add_variable("A", "h\xc3\xa9");
    dispatch(env_msg::SaveEnvironment{});
    dialog_path = (temp.path / "out.env").string();
    ASSERT_TRUE(dispatch(env_msg::ExportEnvFile{}));
    apply_results();

    ASSERT_EQ(names_seen.size(), 1u);
    EXPECT_EQ(names_seen[0], "dev_.._x.env");
    EXPECT_EQ(filters_seen[0], (std::vector<FileFilter>{{"Env file", {"env"}}}));
    // Binary mode keeps line endings untranslated, so text.size() is the number of bytes on disk.
    std::ifstream in(temp.path / "out.env", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "# Environment: dev/../x\n\nA=h\xc3\xa9\n");
    EXPECT_EQ(last_toast(), fmt::format("Exported .env file ({} bytes)", text.size()));

    // A path that cannot be written: shown as a failure, never as a success.
    app.state.toasts.items.clear();
    dialog_path = (temp.path / "missing" / "out.env").string();
    dispatch(env_msg::ExportEnvFile{});
    apply_results();
    ASSERT_EQ(app.state.toasts.items.size(), 1u);
    EXPECT_EQ(app.state.toasts.items[0].kind, ToastKind::Error);
    EXPECT_TRUE(last_toast().starts_with("Failed to write .env file: ")) << last_toast();

    // Cancelled: nothing at all.
    app.state.toasts.items.clear();
    dialog_path.reset();
    dispatch(env_msg::ExportEnvFile{});
    apply_results();
    EXPECT_TRUE(app.state.toasts.items.empty());
}

TEST_F(EnvironmentHandler, LoadingMergesTheFileAndRejectsOtherBytes) {
    fake_dialogs();
    create("dev");
    add_variable("A", "1");
    {
        std::ofstream out(temp.path / "in.env", std::ios::binary);
        out << "A=2\nexport B=\"x y\"\n";
        std::ofstream bad(temp.path / "bad.env", std::ios::binary);
        // The byte 0xFF never occurs in valid UTF-8, so this file must be refused as a whole.
        bad << "A=\xff\n";
    }
    dialog_path = (temp.path / "in.env").string();
    ASSERT_TRUE(dispatch(env_msg::LoadEnvFile{}));
    apply_results();
    // A reference to the live table, so the size check after the second load sees any row the bad
    // file might have added.
    const auto& rows = app.state.environment_editor.variable_table.rows;
    ASSERT_EQ(rows.size(), 2u);
    // Merging goes by key: A keeps its row and changes from 1 to 2, and B is appended with its
    // "export" prefix removed.
    EXPECT_EQ(rows[0].value, "2");
    EXPECT_EQ(rows[1].key, "B");
    // Quotes are part of the value.
    EXPECT_EQ(rows[1].value, "\"x y\"");
    // The load dialog is opened without a file filter, unlike the export dialog.
    EXPECT_TRUE(filters_seen[0].empty());

    dialog_path = (temp.path / "bad.env").string();
    dispatch(env_msg::LoadEnvFile{});
    apply_results();
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(last_toast(), "Failed to read .env file: not UTF-8 text");
}

}  // namespace
}  // namespace brimlet
