#pragma once

#include <string>
#include <variant>

#include "data/request_config.hpp"
#include "ui/views/common/settings_message.hpp"

namespace brimlet {

// Numbers typed as text are applied only when they parse; otherwise the previous value stays.
void request_settings_update(RequestConfig& config, SettingsMessage message);

}  // namespace brimlet
