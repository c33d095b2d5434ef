#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>

namespace brimlet::gui {

// A warning box: the alert glyph and a text (on one line, or wrapped to the box's width) in amber, in the
// warning style. Its children are named after it: NAMEGlyph and NAMEText.
QWidget* make_warning_box(const QString& name, const QString& text, bool wrapped, QWidget* parent);
// Amber on the pale amber box cannot be read on a light window; there the warning takes a dark amber. Called
// again when the palette changes.
void colour_warning_box(QWidget* box, const QPalette& palette);
// Sets the box's text when it differs.
void show_warning_text(QWidget* box, const QString& text);

// The box that warns of credentials sent over plain HTTP, which the HTTP and GraphQL tabs show above their
// requests.
QWidget* make_plaintext_warning(QWidget* parent);
inline void colour_plaintext_warning(QWidget* warning, const QPalette& palette) { colour_warning_box(warning, palette); }

}  // namespace brimlet::gui
