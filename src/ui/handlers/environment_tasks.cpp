/*
 * Carries .env files between the disk and the environment messages, with one task for each
 * direction. A cancelled dialog gives an empty message, a failure one with only the error, and a
 * success one with only the content.
 */
#include "ui/handlers/environment_tasks.hpp"

#include "import/env_file.hpp"
#include "ui/handlers/text_file_task.hpp"
#include "ui/message.hpp"
#include "util/file_writer.hpp"

namespace brimlet {

AppTask pick_env_file_task(FileDialogs dialogs) {
    return pick_text_file_task(std::move(dialogs), {}, [](ChosenText chosen) {
        if (!chosen) return Message(env_msg::EnvFileLoaded{});
        if (!*chosen)
            return Message(
                env_msg::EnvFileLoaded{std::nullopt, "Failed to read .env file: " + app_error_text(chosen->error())});
        return Message(env_msg::EnvFileLoaded{parse_env_text(**chosen), std::nullopt});
    });
}

AppTask save_env_file_task(FileDialogs dialogs, std::string environment_name, std::string text) {
    return {[dialogs = std::move(dialogs), name = std::move(environment_name),
             text = std::move(text)](runtime::TaskEnv<Message> env) {
        // `env` and `text` are captured by copy here and again for the write, so neither callback
        // depends on a frame that may have returned.
        auto answer = [env, text](std::optional<std::string> path) {
            if (!path) return env.complete(Message(env_msg::EnvFileExported{}));
            // A task aborted while the dialog was open completes without a message and writes no
            // file.
            if (env.abort.is_aborted()) return env.complete(std::nullopt);
            env.runtime->post_blocking([env, text, path = std::move(*path)] {
                auto written = write_whole_file(path, text, FileAccess::OwnerOnly);
                if (!written) {
                    return env.complete(Message(env_msg::EnvFileExported{
                        std::nullopt, "Failed to write .env file: " + app_error_text(written.error())}));
                }
                env.complete(Message(env_msg::EnvFileExported{text, std::nullopt}));
            });
        };
        // Without a save dialog the export ends as if the user had cancelled it.
        if (!dialogs.save_file) return answer(std::nullopt);
        dialogs.save_file({FileFilter{"Env file", {"env"}}}, safe_file_name(name, "env", "environment"),
                          std::move(answer));
    }};
}

}  // namespace brimlet
