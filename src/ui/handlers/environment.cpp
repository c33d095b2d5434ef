#include "ui/handlers/environment.hpp"

#include <fmt/format.h>

#include "util/overloaded.hpp"

namespace brimlet {

namespace m = environment_message;

namespace {

// A copy of the first loaded environment with that id becomes active; an unknown id clears the choice.
void select_environment(App& app, std::int32_t id) {
    app.active_environment.reset();
    for (const auto& environment : app.environments) {
        if (environment.id == id) {
            app.active_environment = environment;
            return;
        }
    }
}

}  // namespace

AppTask handle_environment_message(App& app, EnvironmentMessage message) {
    environment_editor_update(app.environment_editor, message);
    // Creating, saving, deleting and the .env files plug in here as cases of their own.
    return std::visit(overloaded{
                          [&](m::CloseEnvironmentManager&) {
                              app.show_environment_manager = false;
                              return AppTask{};
                          },
                          [&](m::EnvFileExported& msg) {
                              if (msg.text) {
                                  push_success_toast(app.toasts,
                                                     fmt::format("Exported .env file ({} bytes)", msg.text->size()));
                              }
                              return AppTask{};
                          },
                          [&](m::SelectEnvironment& msg) {
                              select_environment(app, msg.id);
                              return AppTask{};
                          },
                          [&](m::SetEnvironmentManagerOpen& msg) {
                              app.show_environment_manager = msg.open;
                              return AppTask{};
                          },
                          [&](m::ToggleEnvironmentManager&) {
                              app.show_environment_manager = !app.show_environment_manager;
                              return AppTask{};
                          },
                          [](auto&) { return AppTask{}; },
                      },
                      message);
}

}  // namespace brimlet
