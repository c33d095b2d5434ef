#include "ui/handlers/postman_tasks.hpp"

#include <memory>

#include "http_client/file_bytes.hpp"
#include "ui/handlers/http_request_tasks.hpp"
#include "ui/message.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace m = collection_message;

namespace {

std::vector<FileFilter> postman_filters() { return {FileFilter{"Postman Collection", {"json"}}}; }

m::PostmanFileLoaded read_postman_file(const std::string& path) {
    auto bytes = http::read_file_bytes(path);
    if (!bytes) return {std::nullopt, "Failed to read file: " + bytes.error().message()};
    if (!is_valid_utf8(*bytes)) return {std::nullopt, "Failed to read file: not UTF-8 text"};
    return {std::move(*bytes), std::nullopt};
}

}  // namespace

AppTask pick_postman_file_task(FileDialogs dialogs) {
    return {[dialogs = std::move(dialogs)](runtime::TaskEnv<Message> env) {
        auto answer = [env](std::optional<std::string> path) {
            if (!path) return env.complete(Message(m::PostmanFileLoaded{}));
            // The runtime may be shutting down by the time the user answers.
            if (env.abort.is_aborted()) return env.complete(std::nullopt);
            env.runtime->post_blocking(
                [env, path = std::move(*path)] { env.complete(Message(read_postman_file(path))); });
        };
        if (!dialogs.open_file) return answer(std::nullopt);
        dialogs.open_file(postman_filters(), std::move(answer));
    }};
}

AppTask save_postman_export_task(FileDialogs dialogs, std::string collection_name, std::string text) {
    // A large collection's text is shared by the steps instead of copied into each.
    auto shared = std::make_shared<const std::string>(std::move(text));
    return {[dialogs = std::move(dialogs), name = std::move(collection_name), shared](runtime::TaskEnv<Message> env) {
        auto answer = [env, shared](std::optional<std::string> path) {
            if (!path) return env.complete(Message(m::ExportFinished{}));
            if (env.abort.is_aborted()) return env.complete(std::nullopt);
            env.runtime->post_blocking([env, shared, path = std::move(*path)] {
                auto written = write_whole_file(path, *shared);
                env.complete(Message(m::ExportFinished{written ? std::nullopt : std::optional(written.error())}));
            });
        };
        if (!dialogs.save_file) return answer(std::nullopt);
        dialogs.save_file(postman_filters(), safe_file_name(name, "json", "collection"), std::move(answer));
    }};
}

}  // namespace brimlet
