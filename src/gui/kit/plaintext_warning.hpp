#pragma once

#include <QPalette>
#include <QWidget>

namespace brimlet::gui {

// The box that warns of credentials sent over plain HTTP (glyph and text in amber, in the warning style), which
// the HTTP and GraphQL tabs show above their requests.
QWidget* make_plaintext_warning(QWidget* parent);
// Amber on the pale amber box cannot be read on a light window; there the warning takes a dark amber. Called
// again when the palette changes.
void colour_plaintext_warning(QWidget* warning, const QPalette& palette);

}  // namespace brimlet::gui
