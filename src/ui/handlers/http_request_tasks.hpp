#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "data/http_request.hpp"
#include "runtime/task.hpp"
#include "ui/app_task.hpp"
#include "ui/platform/file_dialogs.hpp"
#include "ui/views/http_request_view/http_request_view.hpp"

namespace brimlet {

// Runs `task` so that aborting `handle` while it runs aborts it: its wait ends and it yields nothing. The state
// keeps `handle`, the runtime its own; the link ends when the task completes (the registration is never released
// inside an abort, where it would wait for the lock that abort holds). A message already yielded is the
// receiver's to drop.
template <class Msg>
runtime::Task<Msg> abortable_task(runtime::Task<Msg> task, runtime::AbortHandle handle) {
    if (!task) return task;
    return {[task = std::move(task), handle = std::move(handle)](runtime::TaskEnv<Msg> env) {
        auto link = std::make_shared<runtime::AbortRegistration>(
            handle.on_abort([running = env.abort] { running.abort(); }));
        auto complete = [link, done = env.complete](std::optional<Msg> message) {
            link->reset();
            done(std::move(message));
        };
        task.start(runtime::TaskEnv<Msg>{env.runtime, env.abort, std::move(complete)});
    }};
}

// A task the tab started: it ends with the tab, and nothing of it is applied once the tab is closed.
inline AppTask tab_task(const HttpRequestView& tab, AppTask task) { return abortable_task(std::move(task), tab.lifetime); }

// The open dialog for a multipart file row; yields MultipartFilePicked with the path (invalid UTF-8 replaced), or
// with none when cancelled. Results go to the tab with the id `tab_id`.
AppTask browse_multipart_file_task(FileDialogs dialogs, std::uint64_t tab_id, std::uint64_t row_id);

// The open dialog for the file of a Binary body; yields BinaryFilePicked as above.
AppTask browse_binary_file_task(FileDialogs dialogs, std::uint64_t tab_id);

// Reads the file of pasted curl data on the runtime: the whole text for data sent as text, only whether it opens
// for a binary body (read while it is sent). Yields PastedBodyFileRead.
AppTask read_pasted_body_file_task(std::uint64_t tab_id, CurlBodyFile file);

// The extension of a saved response: from its first content-type header ("application/octet-stream" without
// one), "bin" when nothing matches.
std::string saved_response_extension(const HttpResponse& response);

// The save dialog proposing "response.{}", then the write of the body's bytes on the runtime (a file written over
// keeps its mode, and stays whole when the write fails); yields ResponseSaved with the path or the error
// ("No response", the Cancelled "Cancelled", "Write error: ...").
AppTask save_response_task(FileDialogs dialogs, std::shared_ptr<const HttpResponse> response, std::uint64_t tab_id);

}  // namespace brimlet
