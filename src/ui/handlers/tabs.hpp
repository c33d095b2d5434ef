#pragma once

#include <cstddef>

#include "ui/app.hpp"

namespace brimlet {

// A tab with the global request settings, and the active environment's default endpoint when it has one;
// appended and shown.
void new_tab(App& app);
// A new tab holding the document, appended and shown; its id is the next one.
void open_document_tab(App& app, RequestDocument document);
// The last tab cannot be closed; an index beyond the list changes nothing.
void close_tab(App& app, std::size_t index);
void close_active_tab(App& app);
void select_tab(App& app, std::size_t index);
void previous_tab(App& app);
void next_tab(App& app);

}  // namespace brimlet
