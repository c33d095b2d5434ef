/*
 * Turns a keyring failure into state flags and at most one warning toast, its wording chosen by
 * whether the keyring could be reached at all.
 */
#include "ui/handlers/secret_notice.hpp"

#include <fmt/format.h>

#include "services/secret_store.hpp"
#include "ui/views/common/auth_form_model.hpp"

namespace brimlet {

void notice_unstored_secret(AppState& state, const AppError& error) {
    // Set before the early return, so an unreachable keyring is noted even when the toast was
    // already shown for another failure.
    if (secret_store_unreachable(error)) state.keyring_missing = true;
    if (state.unstored_secrets_notice_shown) return;
    state.unstored_secrets_notice_shown = true;
    if (secret_store_unreachable(error)) {
        push_warning_toast(state.toasts, std::string(no_keyring_note));
    } else {
        push_warning_toast(state.toasts, fmt::format("Secrets could not be stored in the keyring and will not be kept "
                                                     "after the program closes: {}",
                                                     app_error_display(error)));
    }
}

}  // namespace brimlet
