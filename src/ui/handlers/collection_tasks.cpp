#include "ui/handlers/collection_tasks.hpp"

#include "http_client/file_bytes.hpp"
#include "ui/message.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace m = collection_message;

namespace {

m::OpenApiFileLoaded read_openapi_file(const std::string& path) {
    auto bytes = http::read_file_bytes(path);
    if (!bytes) return {std::nullopt, "Failed to read file: " + bytes.error().message()};
    if (!is_valid_utf8(*bytes)) return {std::nullopt, "Failed to read file: not UTF-8 text"};
    return {std::move(*bytes), std::nullopt};
}

}  // namespace

AppTask pick_openapi_file_task(FileDialogs dialogs) {
    return {[dialogs = std::move(dialogs)](runtime::TaskEnv<Message> env) {
        auto answer = [env](std::optional<std::string> path) {
            if (!path) return env.complete(Message(m::OpenApiFileLoaded{}));
            if (env.abort.is_aborted()) return env.complete(std::nullopt);
            env.runtime->post_blocking(
                [env, path = std::move(*path)] { env.complete(Message(read_openapi_file(path))); });
        };
        if (!dialogs.open_file) return answer(std::nullopt);
        dialogs.open_file({FileFilter{"OpenAPI / Swagger", {"json", "yaml", "yml"}}}, std::move(answer));
    }};
}

}  // namespace brimlet
