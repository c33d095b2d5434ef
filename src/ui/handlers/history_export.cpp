/*
 * Writes the listed history entries to a JSON or CSV file in small steps. export_history_task asks
 * for a path and emits the first ExportStep; the history handler answers each step by reading some
 * rows and passing them to export_history_step_task. That writes them on a blocking thread, moves
 * the job's position on and emits the next step until all entries are written. The job carries the
 * open file and the position, so the steps must run one after another.
 */
#include "ui/handlers/history_export.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ui/message.hpp"
#include "util/ascii.hpp"
#include "util/unicode_case.hpp"
#include "util/utf8.hpp"

namespace brimlet {

namespace {

// The ordered type keeps members in the order they are added, which is also the CSV column order.
// A missing value is written as null, so each object has the same eight members.
std::string json_object_text(const HistoryRecord& record) {
    nlohmann::ordered_json object;
    object["id"] = record.id;
    object["method"] = record.method;
    object["url"] = record.url;
    object["status"] = record.status ? nlohmann::ordered_json(*record.status) : nlohmann::ordered_json(nullptr);
    object["duration_ms"] =
        record.duration_ms ? nlohmann::ordered_json(*record.duration_ms) : nlohmann::ordered_json(nullptr);
    object["timestamp"] = record.timestamp;
    // Stored request and response texts go in as JSON strings, not as nested objects, so they need
    // not be valid JSON themselves.
    object["request_data"] =
        record.request_data ? nlohmann::ordered_json(*record.request_data) : nlohmann::ordered_json(nullptr);
    object["response_data"] =
        record.response_data ? nlohmann::ordered_json(*record.response_data) : nlohmann::ordered_json(nullptr);
    // Invalid UTF-8 in stored text is replaced in the output; the default handler would throw and
    // end the export.
    return object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// One array element as the array's pretty form shows it: each line two spaces further in.
std::string json_element(const HistoryRecord& record, bool first) {
    const std::string object = json_object_text(record);
    // The separator goes before an element, not after it, so a step need not know whether more
    // rows follow.
    std::string text = first ? "[\n  " : ",\n  ";
    // An object spans ten lines, so nine breaks add 18 spaces, well within the 64 extra bytes.
    text.reserve(text.size() + object.size() + 64);
    // Line breaks inside strings are escaped, so every one here ends a member line.
    std::size_t start = 0;
    for (std::size_t end; (end = object.find('\n', start)) != std::string::npos; start = end + 1) {
        text.append(object, start, end + 1 - start);
        text += "  ";
    }
    // What is left after the last line break is the closing brace.
    text.append(object, start);
    return text;
}

// With no entries no element has written the opening bracket, so both brackets come from here.
std::string json_end(bool empty) { return empty ? "[]" : "\n]"; }

std::string csv_field(std::string_view text, bool is_text) {
    std::string field;
    // A leading formula character would make a spreadsheet compute the cell.
    if (is_text && !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        field = "'";
    }
    field += text;
    // Tested after the apostrophe is added, so the quotes enclose it too. The text -a,"b" first
    // becomes '-a,"b" and then "'-a,""b""", with inner quotes doubled.
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The names must stay in the order in which csv_record writes its values.
std::string csv_header() { return "id,method,url,status,duration_ms,timestamp,request_data,response_data\n"; }

std::string csv_record(const HistoryRecord& record) {
    // Numbers skip csv_field, so a negative one gets no apostrophe. A missing number or text
    // leaves an empty cell, which for text looks the same as an empty string.
    auto number = [](const auto& value) { return value ? std::to_string(*value) : std::string(); };
    auto text = [](const std::optional<std::string>& value) { return value ? csv_field(*value, true) : std::string(); };
    return fmt::format("{},{},{},{},{},{},{},{}\n", record.id, csv_field(record.method, true),
                       csv_field(record.url, true), number(record.status), number(record.duration_ms),
                       csv_field(record.timestamp, true), text(record.request_data), text(record.response_data));
}

// The part of the file that these records make, at their place in the whole export.
std::string export_piece(const HistoryExportJob& job, const std::vector<HistoryRecord>& records) {
    const bool csv = history_export_is_csv(job.format_name);
    const std::size_t total = job.entries ? job.entries->size() : 0;
    std::string piece;
    // Only the first step starts at position 0, so the header is written once, and also when there
    // are no entries.
    if (csv && job.written == 0) piece = csv_header();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The index counts over the whole export: with 40 rows already written, this step's first
        // record is number 40 and begins with a comma, not a bracket.
        piece += csv ? csv_record(records[i]) : json_element(records[i], job.written + i == 0);
    }
    if (!csv && job.written + records.size() >= total) piece += json_end(total == 0);
    return piece;
}

// Writes the piece into the job's file, opening it (owner-only: the export holds requests and their credentials)
// on the first step and putting it in place on the last; the system's text when that fails.
std::optional<std::string> write_piece(HistoryExportJob& job, const std::string& piece, bool last) {
    // The writer stays in the job between steps, so later pieces continue the same file instead of
    // opening it again.
    if (!job.file) {
        auto opened = FileWriter::open(job.path, FileAccess::OwnerOnly);
        if (!opened) return app_error_text(opened.error());
        job.file = std::make_shared<FileWriter>(std::move(*opened));
    }
    if (auto written = job.file->write(piece); !written) return app_error_text(written.error());
    if (last) {
        if (auto finished = job.file->finish(); !finished) return app_error_text(finished.error());
    }
    return std::nullopt;
}

Message status(std::string text) { return Message(message::Shell{shell_msg::ShowStatus{std::move(text)}}); }

}  // namespace

// Only the last path component counts, with either kind of slash: dir.csv/out gives json and
// out.csv gives csv. A name that starts with its only dot or ends in one also gives json.
std::string history_export_format_name(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return "json";
    // The extension is shown in the closing status message, so bytes that are not valid text fall
    // back to json.
    if (!is_valid_utf8(name.substr(dot + 1))) return "json";
    return std::string(name.substr(dot + 1));
}

// Case does not matter, and any other extension gets JSON content: notes.txt is written as JSON
// although the final status says TXT.
bool history_export_is_csv(std::string_view format_name) { return ascii_iequals(format_name, "csv"); }

AppTask export_history_task(FileDialogs dialogs, std::shared_ptr<const std::vector<HistoryEntry>> entries) {
    return {[dialogs = std::move(dialogs), entries = std::move(entries)](runtime::TaskEnv<Message> env) {
        auto answer = [env, entries](std::optional<std::string> path) {
            if (!path) return env.complete(status("Export cancelled"));
            std::string format = history_export_format_name(*path);
            // The job shares the list captured at the start, so a panel reload does not change
            // what is exported. The format has to be read from the path before the path is moved
            // in here.
            HistoryExportJob job{entries, std::move(*path), std::move(format), 0, nullptr};
            env.complete(Message(message::History{history_msg::ExportStep{std::move(job)}}));
        };
        // Without a save dialog the export ends as if the user had cancelled it.
        if (!dialogs.save_file) return answer(std::nullopt);
        dialogs.save_file({FileFilter{"JSON", {"json"}}, FileFilter{"CSV", {"csv"}}}, std::string(),
                          std::move(answer));
    }};
}

AppTask export_history_step_task(HistoryExportJob job, std::vector<HistoryRecord> records) {
    return {[job = std::move(job), records = std::move(records)](runtime::TaskEnv<Message> env) mutable {
        // The runtime may be shutting down between two steps.
        if (env.abort.is_aborted()) return env.complete(std::nullopt);
        env.runtime->post_blocking([env, job = std::move(job), records = std::move(records)]() mutable {
            const std::size_t total = job.entries ? job.entries->size() : 0;
            // Worked out before the position moves on: with 5 entries, 3 written and 2 in hand,
            // this step is the last and must close the file. With no entries the first step is
            // already the last.
            const bool last = job.written + records.size() >= total;
            if (auto error = write_piece(job, export_piece(job, records), last)) {
                return env.complete(status(fmt::format("Export failed: {}", *error)));
            }
            // Moved on only after the write succeeded, because export_piece needs the old position
            // to place the header, brackets and commas.
            job.written += records.size();
            if (job.written >= total) {
                return env.complete(status(fmt::format("Exported {} entries to {}", total, unicode_upper(job.format_name))));
            }
            // The next step is requested only after this write is done, so two steps never write
            // to the file at once.
            env.complete(Message(message::History{history_msg::ExportStep{std::move(job)}}));
        });
    }};
}

}  // namespace brimlet
