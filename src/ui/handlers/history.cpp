#include "ui/handlers/history.hpp"

namespace brimlet {

// The history panel's handling plugs in here.
AppTask handle_history_message(App&, HistoryMessage) { return {}; }

}  // namespace brimlet
