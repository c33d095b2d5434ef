/*
 * Lets the user pick an OpenAPI file and turns the result into one message: an empty one when
 * nothing was chosen, one with only an error when the read failed, or one with only the text.
 */
#include "ui/handlers/collection_tasks.hpp"

#include "ui/handlers/text_file_task.hpp"
#include "ui/message.hpp"

namespace brimlet {

AppTask pick_openapi_file_task(FileDialogs dialogs) {
    std::vector<FileFilter> filters{FileFilter{"OpenAPI / Swagger", {"json", "yaml", "yml"}}};
    return pick_text_file_task(std::move(dialogs), std::move(filters), [](ChosenText chosen) {
        if (!chosen) return Message(collection_msg::OpenApiFileLoaded{});
        if (!*chosen) {
            std::string why = "Failed to read file: " + app_error_text(chosen->error());
            return Message(collection_msg::OpenApiFileLoaded{std::nullopt, std::move(why)});
        }
        return Message(collection_msg::OpenApiFileLoaded{std::move(**chosen), std::nullopt});
    });
}

}  // namespace brimlet
