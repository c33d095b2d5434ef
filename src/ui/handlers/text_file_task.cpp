/*
 * Lets the user choose a file and reads it as text away from the dialog's callback. The caller's
 * loaded function turns the outcome into a message, whether that is a cancellation, an error or
 * the text.
 */
#include "ui/handlers/text_file_task.hpp"

#include "http_client/file_bytes.hpp"
#include "ui/message.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

Result<std::string> read_text_file(const std::string& path) {
    auto bytes = http::read_file_bytes(path);
    if (!bytes) return fail(io_error(bytes.error().message()));
    // The whole content is checked before it is passed on, so loaded receives only valid UTF-8.
    if (!is_valid_utf8(*bytes)) return fail(validation_error("not UTF-8 text"));
    return std::move(*bytes);
}

}  // namespace

AppTask pick_text_file_task(FileDialogs dialogs, std::vector<FileFilter> filters,
                            std::function<Message(ChosenText)> loaded) {
    return {[dialogs = std::move(dialogs), filters = std::move(filters),
             loaded = std::move(loaded)](runtime::TaskEnv<Message> env) {
        auto answer = [env, loaded](std::optional<std::string> path) {
            if (!path) return env.complete(loaded(std::nullopt));
            // The runtime may be shutting down by the time the user answers.
            if (env.abort.is_aborted()) return env.complete(std::nullopt);
            env.runtime->post_blocking(
                [env, loaded, path = std::move(*path)] { env.complete(loaded(read_text_file(path))); });
        };
        // With no open dialog available, the task answers as for a cancelled one, so the caller
        // still gets its message.
        if (!dialogs.open_file) return answer(std::nullopt);
        dialogs.open_file(filters, std::move(answer));
    }};
}

}  // namespace brimlet
