/*
 * Builds the two deferred tasks that move Postman collections between files and the program. Each
 * asks through a file dialog first and ends in one message: PostmanFileLoaded when opening,
 * ExportFinished when saving. Reading is delegated to pick_text_file_task, while the save task
 * posts its own write to the runtime's blocking pool.
 */
#include "ui/handlers/postman_tasks.hpp"

#include <memory>

#include "ui/handlers/text_file_task.hpp"
#include "ui/message.hpp"
#include "util/file_writer.hpp"

namespace brimlet {

namespace {

std::vector<FileFilter> postman_filters() { return {FileFilter{"Postman Collection", {"json"}}}; }

}  // namespace

AppTask pick_postman_file_task(FileDialogs dialogs) {
    return pick_text_file_task(std::move(dialogs), postman_filters(), [](ChosenText chosen) {
        // ChosenText has two layers: an empty outer one means no file was chosen, an inner error
        // that the reading failed.
        if (!chosen) return Message(collection_msg::PostmanFileLoaded{});
        if (!*chosen) {
            std::string why = "Failed to read file: " + app_error_text(chosen->error());
            return Message(collection_msg::PostmanFileLoaded{std::nullopt, std::move(why)});
        }
        return Message(collection_msg::PostmanFileLoaded{std::move(**chosen), std::nullopt});
    });
}

AppTask save_postman_export_task(FileDialogs dialogs, std::string collection_name, std::string text,
                                 std::size_t auth_left_out) {
    // A large collection's text is shared by the steps instead of copied into each.
    auto shared = std::make_shared<const std::string>(std::move(text));
    return {[dialogs = std::move(dialogs), name = std::move(collection_name), shared,
             auth_left_out](runtime::TaskEnv<Message> env) {
        auto answer = [env, shared, auth_left_out](std::optional<std::string> path) {
            // A cancelled dialog yields neither an error nor a count, which
            // postman_export_finished passes over silently.
            if (!path) return env.complete(Message(collection_msg::ExportFinished{}));
            // Checked after the dialog, since the task may have been aborted while it was open;
            // nothing is written then.
            if (env.abort.is_aborted()) return env.complete(std::nullopt);
            env.runtime->post_blocking([env, shared, auth_left_out, path = std::move(*path)] {
                auto written = write_whole_file(path, *shared, FileAccess::OwnerOnly);
                env.complete(Message(written ? collection_msg::ExportFinished{std::nullopt, auth_left_out}
                                             : collection_msg::ExportFinished{app_error_text(written.error())}));
            });
        };
        // Without a save dialog the task ends as if the user had cancelled.
        if (!dialogs.save_file) return answer(std::nullopt);
        dialogs.save_file(postman_filters(), safe_file_name(name, "json", "collection"), std::move(answer));
    }};
}

}  // namespace brimlet
