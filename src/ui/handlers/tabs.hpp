#pragma once

#include <cstddef>

#include "ui/app_state.hpp"

namespace brimlet {

// A tab with the global request settings, and the active environment's default endpoint when it has one;
// appended and shown.
void new_tab(AppState& state);
// A new tab holding the document, appended and shown; its id is the next one.
void open_document_tab(AppState& state, RequestDocument document);
// The last tab cannot be closed; an index beyond the list changes nothing.
void close_tab(AppState& state, std::size_t index);
void close_active_tab(AppState& state);
void select_tab(AppState& state, std::size_t index);
void previous_tab(AppState& state);
void next_tab(AppState& state);

}  // namespace brimlet
