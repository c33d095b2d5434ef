#include "ui/handlers/environment_tasks.hpp"

#include "http_client/file_bytes.hpp"
#include "import/env_file.hpp"
#include "ui/handlers/http_request_tasks.hpp"
#include "ui/message.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace m = environment_message;

namespace {

m::EnvFileLoaded read_env_file(const std::string& path) {
    auto bytes = http::read_file_bytes(path);
    if (!bytes) return {std::nullopt, "Failed to read .env file: " + bytes.error().message()};
    if (!is_valid_utf8(*bytes)) return {std::nullopt, "Failed to read .env file: not UTF-8 text"};
    return {parse_env_text(*bytes), std::nullopt};
}

}  // namespace

AppTask pick_env_file_task(FileDialogs dialogs) {
    return {[dialogs = std::move(dialogs)](runtime::TaskEnv<Message> env) {
        auto answer = [env](std::optional<std::string> path) {
            if (!path) return env.complete(Message(m::EnvFileLoaded{}));
            if (env.abort.is_aborted()) return env.complete(std::nullopt);
            env.runtime->post_blocking([env, path = std::move(*path)] { env.complete(Message(read_env_file(path))); });
        };
        if (!dialogs.open_file) return answer(std::nullopt);
        dialogs.open_file({}, std::move(answer));
    }};
}

AppTask save_env_file_task(FileDialogs dialogs, std::string environment_name, std::string text) {
    return {[dialogs = std::move(dialogs), name = std::move(environment_name),
             text = std::move(text)](runtime::TaskEnv<Message> env) {
        auto answer = [env, text](std::optional<std::string> path) {
            if (!path) return env.complete(Message(m::EnvFileExported{}));
            if (env.abort.is_aborted()) return env.complete(std::nullopt);
            env.runtime->post_blocking([env, text, path = std::move(*path)] {
                auto written = write_whole_file(path, text);
                if (!written) {
                    return env.complete(Message(m::EnvFileExported{std::nullopt, "Failed to write .env file: " + written.error()}));
                }
                env.complete(Message(m::EnvFileExported{text, std::nullopt}));
            });
        };
        if (!dialogs.save_file) return answer(std::nullopt);
        dialogs.save_file({FileFilter{"Env file", {"env"}}}, safe_file_name(name, "env", "environment"),
                          std::move(answer));
    }};
}

}  // namespace brimlet
