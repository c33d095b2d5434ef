#pragma once

#include <functional>
#include <string_view>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/message.hpp"

namespace brimlet::gui {

// How the widgets hand a user's action to the update loop.
using Emit = std::function<void(Message)>;

// A button whose content is a row of a lucide glyph and a label (which begins with a blank), spacing 4,
// padding 5 at top and bottom and 10 at the sides.
class IconButton : public QPushButton {
    Q_OBJECT
public:
    IconButton(std::string_view glyph, const QString& label, int glyph_size = 14, int label_size = 16,
               QWidget* parent = nullptr);
    void set_content(std::string_view glyph, const QString& label);
    QString label_text() const;
    QString glyph_text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QLabel* glyph_;
    QLabel* label_;
};

// A button showing a single glyph.
IconButton* glyph_button(std::string_view glyph, int size, QWidget* parent = nullptr);

QString to_qt(std::string_view text);

// Setters that leave a widget alone when it already shows the value, so focus, cursor and selection stay.
void set_text_if_changed(QLineEdit* edit, const QString& text);
void set_text_if_changed(QLabel* label, const QString& text);
// Replaces the combo's items only when their texts differ; keeps signals quiet.
void set_items_if_changed(QComboBox* combo, const QStringList& items);

}  // namespace brimlet::gui
