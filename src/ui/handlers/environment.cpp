#include "ui/handlers/environment.hpp"

#include "util/overloaded.hpp"

namespace brimlet {

namespace m = environment_message;

AppTask handle_environment_message(App& app, EnvironmentMessage message) {
    environment_editor_update(app.environment_editor, message);
    // Creating, saving, deleting and the .env files plug in here as cases of their own.
    return std::visit(overloaded{
                          [&](m::CloseEnvironmentManager&) {
                              app.show_environment_manager = false;
                              return AppTask{};
                          },
                          [](auto&) { return AppTask{}; },
                      },
                      message);
}

}  // namespace brimlet
