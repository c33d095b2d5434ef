#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "data/http_request.hpp"
#include "data/request_config.hpp"
#include "storage/records.hpp"
#include "ui/handlers/client_choice.hpp"
#include "ui/app_services.hpp"
#include "ui/app_state.hpp"
#include "ui/app_task.hpp"

namespace brimlet {

// Send for the tab at `index` (which must exist): substitutes the active environment's variables into a copy,
// checks the URL, builds the request, reads the script editors and runs their pre-request actions, then marks the tab as sending and returns the
// abortable send task. A failure before that is an error toast and leaves the tab as it was.
AppTask send_http_request(AppState& state, AppServices& services, std::size_t index);

// Puts each variable's value, in order, for every "{{name}}" of the texts a send substitutes: the URL, the body
// text, the values of the header and parameter rows and the fields of the authentication.
void substitute_variables(RequestDocument& document, const StoredPairs& variables);

}  // namespace brimlet
