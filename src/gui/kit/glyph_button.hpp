#pragma once

#include <array>
#include <string_view>

#include <QFont>
#include <QPushButton>
#include <QSize>
#include <QString>

#include "ui/views/common/glyph_label.hpp"

namespace brimlet::gui {

// A button whose content is a row of a lucide glyph and a label (which begins with a blank), spacing 4,
// padding 5 at top and bottom and 10 at the sides. An empty glyph or label takes no room.
// It draws its texts itself instead of holding a label widget for each: there are many of these buttons, and a
// child widget costs far more to build, lay out and paint than the few characters it shows. Since no text of its
// own reaches screen readers, it names itself: by its label, else its tooltip, else its glyph's name.
class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    GlyphButton(GlyphName glyph, const QString& label, int glyph_size = 14, int label_size = 16,
                QWidget* parent = nullptr);
    GlyphButton(const GlyphLabel& content, int glyph_size, int label_size, QWidget* parent = nullptr);
    // Changes the glyph and the label only when they differ.
    void set_content(GlyphName glyph, const QString& label);
    void show_content(const GlyphLabel& content);
    // A text before the glyph, in the button's font at its own pixel size.
    void set_prefix(const QString& text, int pixel_size);
    // Room beyond the content's width goes after it; by default each part's share follows that part.
    void keep_content_at_start();
    QString label_text() const { return parts_[label_part].text; }
    QString glyph_text() const { return parts_[glyph_part].text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Part {
        QString text;
        int pixel_size = 0;  // the button's font at this size; 0 for the glyph, which has its own font
        mutable QSize extent;  // measured on first use; invalid until then
    };
    static constexpr std::size_t prefix_part = 0;
    static constexpr std::size_t glyph_part = 1;
    static constexpr std::size_t label_part = 2;

    QFont part_font(const Part& part) const;
    QSize part_extent(const Part& part) const;
    void set_part(std::size_t index, const QString& text, int pixel_size);
    void name_for_screen_readers();

    std::array<Part, 3> parts_;
    QString glyph_name_;
    QFont glyph_font_;
    bool content_at_start_ = false;
};

// A button showing a single glyph.
GlyphButton* glyph_button(GlyphName glyph, int size, QWidget* parent = nullptr);
// The x that removes a row of a table or form, 35 wide; the tooltip says what it removes.
GlyphButton* remove_row_button(const QString& tooltip, QWidget* parent = nullptr);

}  // namespace brimlet::gui
