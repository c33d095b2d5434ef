/*
 * Makes the tasks that let a tab pick, read or save files. Dialog tasks open a dialog and complete
 * from its callback, while reading and writing are handed to the runtime as blocking work.
 * Results, failures and cancelled dialogs come back as messages addressed by tab id, so the tab
 * itself is not touched here; a save whose path arrives after an abort yields no message.
 */
#include "ui/handlers/http_request_tasks.hpp"

#include <functional>

#include <fmt/format.h>
#include <unistd.h>

#include "data/header_lookup.hpp"
#include "http_client/file_bytes.hpp"
#include "ui/message.hpp"
#include "util/file_writer.hpp"
#include "util/url_encoding.hpp"

namespace brimlet {

namespace {

Message to_tab(std::uint64_t tab, HttpRequestMessage message) { return message::HttpTab{tab, std::move(message)}; }

Message saved(std::uint64_t tab, Result<std::string> result) {
    return to_tab(tab, http_msg::ResponseSaved{std::move(result)});
}

// The first fragment found anywhere in the value wins, so parameters do not matter:
// "application/json; charset=utf-8" gives "json", while "application/problem+json" holds none of
// the fragments and gives "bin".
std::string extension_for(std::string_view content_type) {
    struct Rule {
        std::string_view fragment;
        std::string_view extension;
    };
    static constexpr Rule rules[] = {
        {"image/png", "png"},         {"image/jpeg", "jpg"},        {"image/jpg", "jpg"},
        {"image/gif", "gif"},         {"image/svg", "svg"},         {"image/webp", "webp"},
        {"application/pdf", "pdf"},   {"application/zip", "zip"},   {"application/gzip", "gz"},
        {"application/x-gzip", "gz"}, {"application/json", "json"}, {"application/xml", "xml"},
        {"text/xml", "xml"},          {"text/html", "html"},
    };
    for (const auto& rule : rules) {
        if (content_type.find(rule.fragment) != std::string_view::npos) return std::string(rule.extension);
    }
    return "bin";
}

// The open dialog without filters; `picked` makes the tab's message of the chosen path (invalid UTF-8 replaced).
AppTask browse_file_task(FileDialogs dialogs, std::uint64_t tab,
                         std::function<HttpRequestMessage(std::optional<std::string>)> picked) {
    return {[dialogs = std::move(dialogs), tab, picked = std::move(picked)](runtime::TaskEnv<Message> env) {
        // Owns copies of all it needs, because the dialog may call it after this start function
        // has returned.
        auto answer = [tab, picked, complete = env.complete](std::optional<std::string> path) {
            if (path) path = utf8_lossy(*path);
            complete(to_tab(tab, picked(std::move(path))));
        };
        // Having no open dialog counts as a cancelled one: the task still completes, with no path.
        if (!dialogs.open_file) return answer(std::nullopt);
        dialogs.open_file({}, std::move(answer));
    }};
}

}  // namespace

AppTask browse_multipart_file_task(FileDialogs dialogs, std::uint64_t tab, std::uint64_t row_id) {
    return browse_file_task(std::move(dialogs), tab, [row_id](std::optional<std::string> path) {
        return HttpRequestMessage(body_msg::MultipartFilePicked{row_id, std::move(path)});
    });
}

AppTask browse_binary_file_task(FileDialogs dialogs, std::uint64_t tab) {
    return browse_file_task(std::move(dialogs), tab, [](std::optional<std::string> path) {
        return HttpRequestMessage(body_msg::BinaryFilePicked{std::move(path)});
    });
}

AppTask read_pasted_body_file_task(std::uint64_t tab, CurlBodyFile file) {
    return runtime::blocking_task<Message>([tab, file = std::move(file)](const runtime::AbortHandle&) -> std::optional<Message> {
        // Starts as a success with empty text, which is what a file that merely has to open
        // reports.
        Result<std::string> result;
        if (file.strip_line_breaks) {
            // The flag selects the full read, but no line break is removed here; the receiver gets
            // the flag along with the file.
            auto bytes = http::read_file_bytes(file.path);
            if (bytes) result = std::move(*bytes);
            else result = fail(io_error(http::file_read_error_text(file.path, bytes.error())));
        } else if (auto opened = http::open_readable_file(file.path)) {
            ::close(*opened);
        } else {
            result = fail(io_error(http::file_read_error_text(file.path, opened.error())));
        }
        return to_tab(tab, http_msg::PastedBodyFileRead{file, std::move(result)});
    });
}

std::string saved_response_extension(const HttpResponse& response) {
    const std::string* type = find_header(response.headers, "content-type");
    return extension_for(type ? *type : "application/octet-stream");
}

AppTask save_response_task(FileDialogs dialogs, std::shared_ptr<const HttpResponse> shared, std::uint64_t tab) {
    return {[dialogs = std::move(dialogs), shared, tab](runtime::TaskEnv<Message> env) {
        if (!shared) return env.complete(saved(tab, fail(validation_error("No response"))));
        auto answer = [env, tab, shared](std::optional<std::string> path) {
            // Reported as an error so that the task completes with a message; response_saved shows
            // no toast for it.
            if (!path) return env.complete(saved(tab, fail(cancelled_error("Cancelled"))));
            // The runtime may be shutting down by the time the user answers.
            if (env.abort.is_aborted()) return env.complete(std::nullopt);
            // The write leaves the dialog's callback for the runtime's blocking work; the shared
            // pointer keeps the body alive until it is done.
            env.runtime->post_blocking([env, tab, shared, path = std::move(*path)] {
                env.complete(saved(tab, write_whole_file(path, shared->body, FileAccess::Usual)));
            });
        };
        if (!dialogs.save_file) return answer(std::nullopt);
        dialogs.save_file({}, "response." + saved_response_extension(*shared), std::move(answer));
    }};
}

}  // namespace brimlet
