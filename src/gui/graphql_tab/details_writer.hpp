#pragma once

#include <QColor>
#include <QTextDocument>

#include "ui/views/graphql_view/schema_explorer_view_model.hpp"

namespace brimlet::gui::graphql_tab {

// Writes the explorer's details into `document` (emptied first) through a cursor, which is far quicker than
// parsing markup for a type of hundreds of fields. Field n is a link "field:n" on a `button` background.
void write_details(QTextDocument* document, const ExplorerDetails& details, const QColor& button, const QColor& page);

}  // namespace brimlet::gui::graphql_tab
