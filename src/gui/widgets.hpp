#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/message_fwd.hpp"
#include "ui/views/http_request_view/http_view_parts.hpp"

namespace brimlet::gui {

// How the widgets hand a user's action to the update loop.
using Emit = std::function<void(Message)>;

// A button whose content is a row of a lucide glyph and a label (which begins with a blank), spacing 4,
// padding 5 at top and bottom and 10 at the sides. An empty glyph or label takes no room.
class IconButton : public QPushButton {
    Q_OBJECT
public:
    IconButton(std::string_view glyph, const QString& label, int glyph_size = 14, int label_size = 16,
               QWidget* parent = nullptr);
    IconButton(const GlyphLabel& content, int glyph_size, int label_size, QWidget* parent = nullptr);
    // Changes the glyph and the label only when they differ.
    void set_content(std::string_view glyph, const QString& label);
    void show_content(const GlyphLabel& content);
    QString label_text() const;
    QString glyph_text() const;
    QString glyph() const { return glyph_text(); }  // the HTTP tab's name for it
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QLabel* glyph_;
    QLabel* label_;
};

// A button showing a single glyph.
IconButton* glyph_button(std::string_view glyph, int size, QWidget* parent = nullptr);

QString to_qt(std::string_view text);

// The choice at a picker's or tab bar's index, in the order its items were added; none outside the list.
template <typename Choices>
std::optional<typename Choices::value_type> choice_at(const Choices& choices, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= choices.size()) return std::nullopt;
    return choices[static_cast<std::size_t>(index)];
}

// Setters that leave a widget alone when it already shows the value (focus, cursor and selection stay) and that
// raise no user signal.
void show_text(QLineEdit* edit, const QString& text);
void show_text(QLabel* label, const QString& text);
void show_text(QAbstractButton* button, const QString& text);
void show_items(QComboBox* combo, const QStringList& items);

}  // namespace brimlet::gui
