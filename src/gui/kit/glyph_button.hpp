#pragma once

#include <string_view>

#include <QLabel>
#include <QPushButton>
#include <QString>

#include "ui/views/common/glyph_label.hpp"

namespace brimlet::gui {

// A button whose content is a row of a lucide glyph and a label (which begins with a blank), spacing 4,
// padding 5 at top and bottom and 10 at the sides. An empty glyph or label takes no room.
class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    GlyphButton(std::string_view glyph, const QString& label, int glyph_size = 14, int label_size = 16,
                QWidget* parent = nullptr);
    GlyphButton(const GlyphLabel& content, int glyph_size, int label_size, QWidget* parent = nullptr);
    // Changes the glyph and the label only when they differ.
    void set_content(std::string_view glyph, const QString& label);
    void show_content(const GlyphLabel& content);
    QString label_text() const;
    QString glyph_text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QLabel* glyph_;
    QLabel* label_;
};

// A button showing a single glyph.
GlyphButton* glyph_button(std::string_view glyph, int size, QWidget* parent = nullptr);

}  // namespace brimlet::gui
