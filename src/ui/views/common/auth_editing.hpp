#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "data/auth.hpp"
#include "ui/views/common/auth_field_edit.hpp"
#include "ui/views/common/auth_message.hpp"

namespace brimlet {

// Editing an Auth, as every request kind's Authorization page does it.

// An Auth of the kind with every field empty (OAuth 2.0: the default settings).
Auth empty_auth(AuthType kind);

void auth_update(Auth& auth, AuthMessage message);

}  // namespace brimlet
