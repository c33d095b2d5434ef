#pragma once

#include <cstdint>
#include <string_view>

#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"
#include "ui/views/collections_sidebar.hpp"

namespace brimlet {

// The chosen file's text imported on the runtime, or why it could not be read shown as the import's failure.
AppTask postman_file_loaded(AppState& state, AppServices& services, collection_msg::PostmanFileLoaded loaded);

// The stored collection with that id as a Postman collection file: the save task, or no task when the collection
// is not listed or its document cannot be written (then an error toast).
AppTask export_postman_file(AppState& state, AppServices& services, std::int32_t collection_id);

// A write that failed is shown; a written file that leaves authentication out says so; a cancelled export shows
// nothing.
void postman_export_finished(AppState& state, const collection_msg::ExportFinished& finished);

}  // namespace brimlet
