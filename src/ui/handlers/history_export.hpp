#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/records.hpp"
#include "ui/app_task.hpp"
#include "ui/platform/file_dialogs.hpp"
#include "ui/views/history_panel.hpp"

namespace brimlet {

// The format a path asks for: the text after the last "." of its last part ("json" when there is none, it is
// empty or the part's only dot is its first character).
std::string history_export_format_name(std::string_view path);
// The CSV form for "csv" in any case; JSON for everything else.
bool history_export_is_csv(std::string_view format_name);

// The save dialog with the filters "JSON" and "CSV"; yields ExportStep with the job at its start, or ShowStatus
// "Export cancelled".
AppTask export_history_task(FileDialogs dialogs, std::shared_ptr<const std::vector<HistoryEntry>> entries);

// Writes the next records of the job on the runtime (the first step starts an owner-only file, the last one puts it
// in the path's place; a failed step leaves the path as it was) and yields the next ExportStep, or ShowStatus "Exported {} entries to {}" or "Export failed: {}".
// The JSON form: a pretty array (two-space indent) of one object per entry, members id, method, url, status,
// duration_ms, timestamp, request_data, response_data (absent ones null); "[]" when empty; no final newline.
// The CSV form: the header record, then one record per entry; fields quoted only when they hold a comma, a
// quote or a line break, and a text starting with =, +, -, @, tab or carriage return gets a leading "'" so that
// spreadsheets take it as text.
AppTask export_history_step_task(HistoryExportJob job, std::vector<HistoryRecord> records);

}  // namespace brimlet
