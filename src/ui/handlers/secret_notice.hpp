#pragma once

#include "ui/app_state.hpp"
#include "util/app_error.hpp"

namespace brimlet {

// A secret that could not be written to the keyring lives only as long as the program: the user is told so once a
// run, as a warning toast, whatever failed.
void notice_unstored_secret(AppState& state, const AppError& error);

}  // namespace brimlet
